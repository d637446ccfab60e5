// Time as the program under test spends it, less what other programs on a
// busy machine take from it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// Nanoseconds the calling thread has spent ready to run but waiting for a
// processor (the kernel's scheduler statistics); 0 where the kernel keeps none.
qint64 runQueueWaitNs();

// Milliseconds on the calling thread's clock, less the time it spent waiting
// for a processor: what other programs on a busy machine cost it is not the
// program's own delay, and is not counted.
class ProgramClock {
public:
    void start() {
        wall_.start();
        waitedNs_ = runQueueWaitNs();
    }
    qint64 elapsed() const { return wall_.elapsed() - (runQueueWaitNs() - waitedNs_) / 1000000; }
    qint64 restart() {
        const qint64 elapsedMs = elapsed();
        start();
        return elapsedMs;
    }

private:
    QElapsedTimer wall_;
    qint64 waitedNs_ = 0;
};

// Longest time the GUI thread left a 5 ms timer waiting, while it lives.
class StallMeter {
public:
    StallMeter() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start(5);
    }
    qint64 longest() const { return std::max(longest_, clock_.elapsed()); }

private:
    ProgramClock clock_;
    QTimer timer_;
    qint64 longest_ = 0;
};
