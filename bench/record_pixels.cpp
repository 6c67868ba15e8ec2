// Pairing of kivunit's records with KIV1APP's shown drawings (bench/record_pixels.h).
#include "record_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace record_pixels {
namespace {

// The text after "key": in a JSON line of the timeline (its writer puts no spaces there).
bool field(const std::string& line, const char* key, std::string& value) {
    const std::string k = std::string("\"") + key + "\":";
    size_t at = line.find(k);
    if (at == std::string::npos) return false;
    at += k.size();
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1); // the fields read here hold no escapes
        if (close == std::string::npos) return false;
        value = line.substr(at + 1, close - at - 1);
        return true;
    }
    const size_t stop = line.find_first_of(",}", at);
    value = line.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
    return !value.empty();
}

bool hex_bytes(const std::string& hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* stop = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &stop, 16);
        if (*stop) return false;
        out.push_back(uint8_t(v));
    }
    return true;
}

double ms(long long from, long long to) { return double(to - from) / 1e6; }

} // namespace

bool parse_timeline_line(const std::string& line, Sent& out) {
    std::string ev, hex, v;
    if (!field(line, "ev", ev) || ev != "sent" || !field(line, "what", out.what) || !field(line, "hex", hex) ||
        !hex_bytes(hex, out.bytes))
        return false;
    out.end = field(line, "end", v) ? std::atoll(v.c_str()) : -1;
    out.written = field(line, "mono_ns", v) ? std::atoll(v.c_str()) : -1;
    return true;
}

bool parse_probe_line(const std::string& line, Samples& s) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "rx") {
        Rx r;
        std::string hex;
        if (!(in >> r.t >> r.end >> hex) || !hex_bytes(hex, r.bytes)) return false;
        s.rx.push_back(std::move(r));
    } else if (kind == "take") {
        Take t;
        if (!(in >> t.t >> t.end)) return false;
        s.takes.push_back(t);
    } else if (kind == "draw") {
        Draw d;
        if (!(in >> d.id >> d.t >> d.taken >> d.pixels)) return false;
        s.draws.push_back(d);
    } else if (kind == "shown") {
        long id;
        long long t;
        if (!(in >> id >> t)) return false;
        // Draws are numbered from 1 in the order they are written.
        if (id < 1 || size_t(id) > s.draws.size() || s.draws[size_t(id) - 1].id != id) return false;
        s.draws[size_t(id) - 1].shown = t;
    } else {
        return false;
    }
    return true;
}

std::vector<long long> link_offsets(const std::vector<Sent>& sent, const std::vector<Rx>& rx) {
    std::vector<uint8_t> link;
    std::vector<bool> known;
    for (const Sent& c : sent) {
        if (c.end < (long long)c.bytes.size()) continue; // never written
        if (link.size() < size_t(c.end)) {
            link.resize(size_t(c.end));
            known.resize(size_t(c.end));
        }
        std::copy(c.bytes.begin(), c.bytes.end(), link.begin() + (c.end - (long long)c.bytes.size()));
        std::fill(known.begin() + (c.end - (long long)c.bytes.size()), known.begin() + c.end, true);
    }
    std::vector<uint8_t> got;
    for (const Rx& r : rx) got.insert(got.end(), r.bytes.begin(), r.bytes.end());

    // Bytes go missing only between reads (an input flush before a read, or a full queue after
    // one): each read's bytes lie together on the link, at or after where the last read's ended.
    const long long L = (long long)link.size(), R = (long long)got.size();
    auto agree = [&](long long from, long long n, long long skip) {
        if (from + skip + n > L) return false;
        for (long long i = from; i < from + n; ++i)
            if (!known[size_t(i + skip)] || link[size_t(i + skip)] != got[size_t(i)]) return false;
        return true;
    };
    std::vector<long long> where(got.size(), -1);
    long long skip = 0, from = 0; // skip: link bytes the PC never read, so far
    for (const Rx& r : rx) {
        const long long n = (long long)r.bytes.size();
        if (!agree(from, n, skip)) {
            // The nearest later place where this read and the next bytes (up to 32) agree, else
            // where this read alone does.
            long long found = -1;
            for (long long k : {std::max(n, std::min<long long>(32, R - from)), n}) {
                for (long long s = skip + 1; found < 0 && from + s + k <= L; ++s)
                    if (agree(from, k, s)) found = s;
                if (found >= 0) break;
            }
            if (found < 0) {
                from += n; // not on the link: left unplaced
                continue;
            }
            skip = found;
        }
        for (long long i = from; i < from + n; ++i) where[size_t(i)] = i + skip;
        from += n;
    }
    return where;
}

std::vector<RecordResult> pair(const std::vector<Sent>& sent, const Samples& s) {
    const std::vector<long long> where = link_offsets(sent, s.rx);
    std::vector<long long> received_at; // link offset -> received-stream offset
    for (size_t r = 0; r < where.size(); ++r) {
        if (where[r] < 0) continue;
        if (received_at.size() <= size_t(where[r])) received_at.resize(size_t(where[r]) + 1, -1);
        received_at[size_t(where[r])] = (long long)r;
    }
    std::vector<RecordResult> out;
    for (const Sent& c : sent) {
        if (c.what != "record") continue;
        RecordResult res;
        const long long last = c.end - 1;
        const long long r = last >= 0 && last < (long long)received_at.size() ? received_at[size_t(last)] : -1;
        if (r < 0 || c.written < 0) {
            out.push_back(res);
            continue;
        }
        // The read that delivered it, and the take that gave it to the program.
        auto rx = std::upper_bound(s.rx.begin(), s.rx.end(), r, [](long long v, const Rx& x) { return v < x.end; });
        auto take = std::upper_bound(s.takes.begin(), s.takes.end(), r, [](long long v, const Take& x) { return v < x.end; });
        res.read_ms = ms(c.written, rx->t);
        if (take == s.takes.end()) {
            res.fate = Fate::NotTaken;
            out.push_back(res);
            continue;
        }
        res.taken_ms = ms(c.written, take->t);
        // Draws after this take and before the next one carry its end as the taken offset.
        auto first = std::lower_bound(s.draws.begin(), s.draws.end(), take->end,
                                      [](const Draw& d, long long v) { return d.taken < v; });
        res.fate = Fate::DrewNothing;
        long long shown = 0;
        for (auto d = first; d != s.draws.end() && d->taken == take->end; ++d) {
            ++res.draws;
            res.pixels += d->pixels;
            if (d->shown < 0) shown = -1;
            else if (shown >= 0) shown = std::max(shown, d->shown);
        }
        if (res.draws) {
            res.fate = shown < 0 ? Fate::NeverShown : Fate::Shown;
            if (shown >= 0) res.shown_ms = ms(c.written, shown);
        }
        out.push_back(res);
    }
    return out;
}

Spread spread(std::vector<double> v) {
    Spread s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.p90 = v[size_t(std::ceil(0.9 * double(n))) - 1];
    s.max = v.back();
    return s;
}

} // namespace record_pixels
