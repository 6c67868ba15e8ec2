// A print system of the test's own: cupsd in a temporary directory, on a socket there, with three
// queues — "kivaccept" prints to /dev/null, "kivreject" takes no jobs, "kivabort" has a device
// that fails every job (and aborts it). The process's print clients are pointed at it while it
// lives, and back at the machine's when it goes.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

class PrivateCups {
public:
    // False with why set when this machine cannot run one (no cupsd, not root, it does not start).
    bool start(QString* why) {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFile::exists(cupsd)) return fail(why, "cupsd is not installed (Debian package cups-daemon)");
        // cupsd runs a device's program only when root owns it.
        if (geteuid() != 0) return fail(why, "a private cupsd needs to run as root");
        if (!dir_.isValid()) return fail(why, "no temporary directory");
        const QString d = dir_.path();
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend"}) QDir(d).mkpath(sub);
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
        socket_ = d + QStringLiteral("/cups.sock");
        write(d + QStringLiteral("/cupsd.conf"),
              "Listen " + socket_ + "\nLogLevel warn\nWebInterface No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        write(d + QStringLiteral("/cups-files.conf"),
              "FileDevice Yes\nServerRoot " + d + "\nServerBin " + d + "/bin\nRequestRoot " + d + "/spool\n" +
                  "TempDir " + d + "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\n" +
                  "ErrorLog " + d + "/log/error_log\nAccessLog " + d + "/log/access_log\n" +
                  "PageLog " + d + "/log/page_log\n");
        const QString failing = d + QStringLiteral("/bin/backend/kivfail");
        write(failing, "#!/bin/sh\n"
                       "[ $# -eq 0 ] && { echo 'direct kivfail \"Unknown\" \"Failing test device\"'; exit 0; }\n"
                       "echo 'ERROR: the test device fails every job' >&2\nexit 1\n");
        ::chmod(failing.toLocal8Bit().constData(), 0700);

        daemon_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!daemon_.waitForStarted(10000)) return fail(why, "cupsd did not start");
        if (!QTest::qWaitFor([&] { return QFile::exists(socket_) || daemon_.state() != QProcess::Running; }, 20000) ||
            daemon_.state() != QProcess::Running)
            return fail(why, "cupsd did not open its socket");
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        cupsSetServer(socket_.toLocal8Bit().constData());
        const bool made =
            admin({"-p", "kivaccept", "-E", "-v", "file:/dev/null", "-m", "raw"}) &&
            admin({"-p", "kivreject", "-E", "-v", "file:/dev/null", "-m", "raw"}) &&
            admin({"-p", "kivabort", "-E", "-v", "kivfail:/test", "-m", "raw", "-o",
                   "printer-error-policy=abort-job"}) &&
            run(QStringLiteral("/usr/sbin/cupsreject"), {QStringLiteral("kivreject")});
        if (!made) return fail(why, "lpadmin could not set up the test queues");
        return true;
    }

    ~PrivateCups() {
        cupsSetServer(nullptr);
        qunsetenv("CUPS_SERVER");
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000)) daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // The state of a job as the print system has it now (0 when it does not know the job).
    static int job_state(int job) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int state = 0;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == job) state = jobs[i].state;
        cupsFreeJobs(n, jobs);
        return state;
    }

private:
    static bool fail(QString* why, const char* text) {
        if (why) *why = QString::fromUtf8(text);
        return false;
    }
    static void write(const QString& path, const QString& text) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
    }
    bool admin(std::initializer_list<const char*> args) {
        QStringList list;
        for (const char* a : args) list << QString::fromUtf8(a);
        return run(QStringLiteral("/usr/sbin/lpadmin"), list);
    }
    static bool run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess daemon_;
};
