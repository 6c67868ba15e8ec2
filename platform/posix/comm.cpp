// Serial driver: the port table, the receive queue that a reader thread fills from the port's
// transport (a local device or a network port, comm_transport.h), the error state and the receive
// notifications. Each call of the procedural face goes to the open port's transport.
#include "platform/comm.h"
#include "platform/posix/comm_reader.h"

#include "platform/posix/comm_failure.h"
#include "platform/posix/comm_net.h"
#include "platform/posix/comm_port_map.h"
#include "platform/posix/comm_transport.h"
#include "platform/posix/pixel_probe.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace comm {
namespace {

std::atomic<ReceiveHook> g_receive_hook{nullptr};

constexpr int kPorts = 4;
// What the reader takes from the port at most per wake, so that a port that sends without pause
// cannot keep it from the rest of its work.
constexpr size_t kReadPerWake = 4096;
// After a wake that found more than the line can carry (or a network port's commands without
// end), the reader lets the port wait this long: the flood waits in the kernel and its sender
// slows down, instead of the reader taking a core to throw it away.
constexpr int kFloodPauseMs = 10;

struct Port {
    bool open = false;
    std::string path; // the device or network port, for the failure notes
    std::unique_ptr<Transport> transport;
    int wake[2] = {-1, -1}; // pipe: wakes the reader for a new threshold or for closing
    std::thread reader;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> wakeups{0};
    std::atomic<uint64_t> taken{0}; // bytes read, flushed or lost from the receive queue
    std::atomic<uint64_t> lost{0};  // of those, lost
    std::atomic<bool> hung_up{false}; // set under m, with the error it reports
    // The reader holds it from reading the port until the bytes are in the queue, and a flush of
    // the receive queue holds it, so that a flush drops exactly what arrived before it. Nothing
    // else waits for it; the reader takes m only for moments and never across a system call.
    std::mutex receive_order;

    std::mutex m; // guards everything below
    std::vector<uint8_t> rx; // ring buffer, the receive queue
    size_t head = 0, count = 0;
    int errors = 0;
    HWND notify_wnd = 0;
    int threshold = -1; // off
    bool armed = false; // no notification outstanding
    bool reader_needs_read = false; // the reader waits for the program's read to watch the line
    bool answer_due = false; // a link start: the program waits for an answer below the threshold
    wire::Line line;    // the line settings in use
    wire::LineAllowance allowance; // what the line can have brought
    bool sleeps_through_records = false; // the transport wakes the reader per byte

    // A program that ends with a port still open must not end in std::terminate: stop the reader.
    ~Port() {
        if (!reader.joinable()) return;
        stop.store(true);
        char c = 1;
        [[maybe_unused]] ssize_t n = write(wake[1], &c, 1);
        reader.join();
    }
};

Port g_ports[kPorts];

Port* port_of(int id) {
    if (id < 1 || id > kPorts) return nullptr;
    Port* p = &g_ports[id - 1];
    return p->open ? p : nullptr;
}

// The port went away: the receive side stops and the error is reported once. Called under the lock.
void mark_hung_up(Port& p) {
    if (!p.hung_up.load()) {
        if (last_failure().empty()) note_failure_reason(p.path, "reading", "the other side closed (hang-up)");
        p.hung_up.store(true);
        p.errors |= CE_IOE;
    }
}

// Bytes from the port into the receive queue: those beyond what the line can have carried are an
// overrun, those beyond the queue's room an overflow; both are lost and reported.
void push_bytes(Port& p, const uint8_t* data, size_t n) {
    const size_t carried = p.allowance.take(n);
    if (carried < n) {
        p.errors |= CE_OVERRUN;
        p.taken.fetch_add(n - carried);
        p.lost.fetch_add(n - carried);
        n = carried;
    }
    size_t cap = p.rx.size();
    // Once the queue is full the rest is lost: the probe sees what went in.
    pixel_probe::received(data, std::min(n, cap - p.count));
    for (size_t i = 0; i < n; ++i) {
        if (p.count == cap) {
            p.errors |= CE_RXOVER; // queue full: the byte is lost, as on the wire
            p.taken.fetch_add(1);
            p.lost.fetch_add(1);
            continue;
        }
        p.rx[(p.head + p.count) % cap] = data[i];
        ++p.count;
    }
}

// How the reader waits next. The terminal layer wakes a reader waiting on the device for every
// byte that arrives, whatever VMIN says: a reader that waited there through a whole record would
// switch in and out of the kernel once per byte. While the next notification is due only after
// several more bytes, the reader therefore sleeps for the time that they take on the wire and
// collects what came; only when some are late does it wait on the device for them. Right after it
// has notified, it expects the program to take the whole queue at once; when the program has not
// read at a later wake, the program's read wakes it. Without a notification, with a threshold of
// one or on a port that wakes it once for what came together (a network port) it waits on the
// device. While a notification is wanted nothing else wakes it: a record is one wake (the bytes
// that reach the threshold) and a quiet line none. The tick is left for a port without a
// notification, a notification that could not be delivered and one that the program has not
// taken by the next record. Called under the lock;
// got_bytes: the last wake found bytes, posted: it notified.
struct ReaderWait {
    bool device;    // the device's readiness ends the wait
    bool timed;     // else only the device or the wake pipe ends it
    timespec time;  // at the latest after this, when timed
};

ReaderWait next_wait(Port& p, bool got_bytes, bool posted) {
    auto after = [](int64_t ns) { return timespec{time_t(ns / 1000000000), long(ns % 1000000000)}; };
    const ReaderWait tick{true, true, after(int64_t(kReaderTickMs) * 1000000)};
    p.reader_needs_read = false;
    const int64_t char_ns = p.sleeps_through_records ? int64_t(wire::char_seconds(p.line) * 1e9) : 0;
    const bool hung_up = p.hung_up.load();
    if (hung_up || !p.notify_wnd || p.threshold <= 0) return {!hung_up, true, tick.time};
    const int64_t threshold = p.threshold, count = int64_t(p.count);
    // At or above it with the program's read done: the check after the last wake did not get
    // the notification through; try again after a tick.
    if (p.armed && count >= threshold) return {false, true, tick.time};
    const ReaderWait device{true, false, {}};
    // After a new line setting, what comes may be an answer that the program waits for by
    // reading: every byte goes into the queue as it comes, until the next notification.
    if (threshold <= 1 || char_ns == 0 || p.answer_due) return device;
    int64_t due; // bytes still to come before the next notification
    if (p.armed) {
        due = threshold - count;
        // A line that was quiet at the last look wakes the reader with its first byte.
        if (!got_bytes) return device;
    } else if (posted) {
        due = 2 * threshold - count; // what the program leaves once it has read the queue
    } else {
        // The program is slow to take its notification: collect what comes each tick meanwhile.
        p.reader_needs_read = true;
        return {false, true, tick.time};
    }
    // Through the last of them and half a character more: the wake finds the threshold reached.
    const int64_t sleep_ns = due * char_ns + char_ns / 2;
    if (sleep_ns < 1000000) return device; // too short to sleep through
    return {false, true, after(sleep_ns)};
}

// One wake's reading: at most kReadPerWake bytes, queued as they come. Returns whether bytes came;
// flood: the port had more than the bound and it was more than the line carries, or commands only.
bool read_port(Port& p, std::vector<uint8_t>& data, bool& flood) {
    std::lock_guard<std::mutex> order(p.receive_order);
    size_t read = 0, lost_before = p.lost.load(), data_bytes = 0;
    bool got_bytes = false;
    while (read < kReadPerWake) {
        data.clear();
        const Transport::Received got = p.transport->receive(std::min<size_t>(512, kReadPerWake - read), data);
        std::lock_guard<std::mutex> lock(p.m);
        if (got.ended) mark_hung_up(p);
        if (got.bytes == 0) break;
        push_bytes(p, data.data(), data.size());
        got_bytes = true;
        read += got.bytes;
        data_bytes += data.size();
    }
    flood = read >= kReadPerWake && (p.lost.load() > lost_before || data_bytes == 0);
    return got_bytes;
}

void reader_loop(Port* pp, int id) {
    Port& p = *pp;
    Transport& transport = *p.transport;
    std::vector<uint8_t> data;
    bool got_bytes = false, posted = false, flood = false, answers_wait = false;
    while (!p.stop.load()) {
        ReaderWait wait;
        bool listen;
        {
            std::lock_guard<std::mutex> lock(p.m);
            listen = !p.hung_up.load();
            wait = next_wait(p, got_bytes, posted);
        }
        if (flood) wait = {false, true, timespec{0, long(kFloodPauseMs) * 1000000}};
        const short events = short((listen && wait.device ? POLLIN : 0) | (listen && answers_wait ? POLLOUT : 0));
        pollfd fds[2] = {{p.wake[0], POLLIN, 0}, {events ? transport.fd() : -1, events, 0}};
        int r = ppoll(fds, 2, wait.timed ? &wait.time : nullptr, nullptr);
        p.wakeups.fetch_add(1);
        if (r < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(p.wake[0], drain, sizeof drain) > 0) {
            }
        }
        HWND post_to = 0;
        bool idle_wake = false;
        got_bytes = flood = false;
        // Every wake collects what the port holds: a reader that slept did not watch it.
        if (listen) got_bytes = read_port(p, data, flood);
        answers_wait = listen && !transport.send_answers();
        {
            std::lock_guard<std::mutex> lock(p.m);
            if (listen) {
                // The other side closed or the device failed: nothing more will come.
                if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) mark_hung_up(p);
                idle_wake = (fds[1].revents & ~POLLOUT) && !got_bytes && !p.hung_up.load();
            }
            if (p.threshold > 0 && p.notify_wnd && p.armed && p.count >= size_t(p.threshold)) {
                p.armed = false;
                p.answer_due = false;
                post_to = p.notify_wnd;
            }
        }
        ReceiveHook hook = g_receive_hook.load();
        posted = post_to && hook && hook(post_to, id);
        if (post_to && !posted) {
            std::lock_guard<std::mutex> lock(p.m);
            p.armed = true; // not delivered: try again on the next tick
        }
        // A device that says readable and gives nothing would otherwise keep us busy.
        if (idle_wake) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void wake_reader(Port& p) {
    char c = 1;
    [[maybe_unused]] ssize_t n = write(p.wake[1], &c, 1);
}

// A fresh port on transport: its queues, its notification state and its reader.
int start_port(Port& p, int n, std::unique_ptr<Transport> transport, uint16_t rx_queue_size) {
    if (pipe2(p.wake, O_NONBLOCK | O_CLOEXEC) != 0) return IE_MEMORY;
    p.transport = std::move(transport);
    p.rx.assign(rx_queue_size, 0);
    p.head = p.count = 0;
    p.errors = 0;
    p.hung_up.store(false);
    p.notify_wnd = 0;
    p.threshold = -1;
    p.armed = false;
    p.reader_needs_read = false;
    p.answer_due = false;
    p.line = p.transport->line();
    p.allowance = wire::LineAllowance(wire::kSteadyClock, p.line, rx_queue_size);
    p.sleeps_through_records = p.transport->wakes_per_byte();
    p.stop.store(false);
    p.wakeups.store(0);
    p.taken.store(0);
    p.lost.store(0);
    p.open = true;
    p.reader = std::thread(reader_loop, &p, n);
    return n;
}

} // namespace

int open_comm(const char* port_name, uint16_t rx_queue_size, uint16_t tx_queue_size) {
    (void)tx_queue_size; // the device's own output buffer is the transmit queue
    int n = port_number(port_name);
    if (n == 0) return IE_BADID;
    Port& p = g_ports[n - 1];
    if (p.open) return IE_OPEN;
    if (rx_queue_size == 0) return IE_MEMORY;

    std::string path = device_path(n);
    if (path.empty()) {
        note_failure_reason(port_name, "open", "its entry in the port map names no device");
        return IE_HARDWARE;
    }
    int error = IE_HARDWARE;
    std::unique_ptr<Transport> transport = net::is_url(path) ? open_network_port(path, wire::kSteadyClock, error)
                                                             : open_device(path, wire::kSteadyClock, error);
    if (!transport) return error;
    forget_failure();
    char real[4096];
    p.path = !net::is_url(path) && realpath(path.c_str(), real) ? std::string(real) : path;
    return start_port(p, n, std::move(transport), rx_queue_size);
}

int set_comm_state(const DCB* dcb) {
    if (!dcb) return IE_DEFAULT;
    Port* p = port_of(dcb->Id);
    if (!p) return IE_NOPEN;
    if (!wire::is_line_rate(dcb->BaudRate) || dcb->ByteSize < 5 || dcb->ByteSize > 8 ||
        (dcb->StopBits != 1 && dcb->StopBits != 2) || !dcb->Parity || !strchr("neoms", dcb->Parity))
        return IE_DEFAULT;
    const wire::Line line{dcb->BaudRate, dcb->ByteSize, dcb->Parity, dcb->StopBits};
    int result = p->transport->set_line(line);
    std::lock_guard<std::mutex> lock(p->m);
    if (result == 0) {
        p->line = line;
        p->allowance.set_line(line);
        // A new line setting begins a link start, whose answer the program waits for by reading.
        p->answer_due = true;
        wake_reader(*p); // it may be sleeping through a record at the old rate
    }
    else if (result == IE_HARDWARE) mark_hung_up(*p);
    else if (p->hung_up.load()) result = IE_HARDWARE;
    return result;
}

int write_comm(int id, const void* data, int count) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (count <= 0) return 0;
    int n = p->transport->write(static_cast<const uint8_t*>(data), size_t(count));
    if (n >= 0) return n;
    std::lock_guard<std::mutex> lock(p->m);
    mark_hung_up(*p);
    return -1;
}

int read_comm(int id, void* buffer, int count) {
    Port* p = port_of(id);
    if (!p || count <= 0) return 0; // a closed port has nothing to read: receive loops end
    std::lock_guard<std::mutex> lock(p->m);
    size_t n = pixel_probe::take_limit(std::min(size_t(count), p->count));
    auto* out = static_cast<uint8_t*>(buffer);
    size_t cap = p->rx.size();
    for (size_t i = 0; i < n; ++i) out[i] = p->rx[(p->head + i) % cap];
    p->head = (p->head + n) % cap;
    p->count -= n;
    p->taken.fetch_add(n);
    pixel_probe::taken(p->count);
    p->armed = true; // the program has looked: the next crossing of the threshold notifies
    if (p->threshold > 0 && p->notify_wnd && p->count >= size_t(p->threshold)) {
        // Not read by this call: its caller left a notification's worth in the queue, for which
        // the reader, waiting for the line, would not wake.
        p->reader_needs_read = false;
        wake_reader(*p);
    } else if (p->reader_needs_read) {
        // The reader stopped watching the line while the notification was out.
        p->reader_needs_read = false;
        wake_reader(*p);
    }
    if (n > 0 && p->errors) return -int(n);
    return int(n);
}

int get_comm_error(int id, COMSTAT* stat) {
    Port* p = port_of(id);
    if (!p) {
        if (stat) *stat = COMSTAT{};
        return 0;
    }
    const size_t out = stat && !p->hung_up.load() ? p->transport->out_queue() : 0;
    std::lock_guard<std::mutex> lock(p->m);
    int e = p->errors;
    p->errors = 0;
    if (stat) {
        stat->cbInQue = uint16_t(std::min<size_t>(p->count, 0xFFFF));
        stat->cbOutQue = uint16_t(std::min<size_t>(out, 0xFFFF));
    }
    return e;
}

int wait_transmit_empty(int id, uint32_t timeout_ms) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    return p->transport->wait_transmit_empty(timeout_ms, p->hung_up);
}

int flush_comm(int id, int queue) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (queue == 0) {
        p->transport->purge(0);
        return 0;
    }
    std::lock_guard<std::mutex> order(p->receive_order);
    p->transport->purge(1);
    std::lock_guard<std::mutex> lock(p->m);
    p->taken.fetch_add(p->count);
    p->head = p->count = 0;
    return 0;
}

int escape_comm_function(int id, int function) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    if (function != SETDTR && function != CLRDTR) return -1;
    return p->transport->set_dtr(function == SETDTR);
}

void set_receive_hook(ReceiveHook hook) { g_receive_hook.store(hook); }

bool enable_comm_notification(int id, HWND hWnd, int rx_threshold, int tx_threshold) {
    (void)tx_threshold; // transmit notifications are not used
    Port* p = port_of(id);
    if (!p) return false;
    {
        std::lock_guard<std::mutex> lock(p->m);
        p->notify_wnd = hWnd;
        p->threshold = rx_threshold > 0 ? rx_threshold : -1;
        p->armed = true;
    }
    wake_reader(*p); // bytes already waiting may have reached the threshold
    return true;
}

uint64_t reader_wakeups(int id) {
    Port* p = port_of(id);
    return p ? p->wakeups.load() : 0;
}

uint64_t bytes_taken(int id) {
    Port* p = port_of(id);
    return p ? p->taken.load() : 0;
}

uint64_t bytes_lost(int id) {
    Port* p = port_of(id);
    return p ? p->lost.load() : 0;
}

bool port_hung_up(int id) {
    Port* p = port_of(id);
    return p && p->hung_up.load();
}

int close_comm(int id) {
    Port* p = port_of(id);
    if (!p) return IE_NOPEN;
    p->stop.store(true);
    wake_reader(*p);
    if (p->reader.joinable()) p->reader.join();
    p->transport.reset(); // closes the device, which releases its lock
    for (int& fd : p->wake) {
        close(fd);
        fd = -1;
    }
    p->rx.clear();
    p->rx.shrink_to_fit();
    p->open = false;
    return 0;
}

} // namespace comm
