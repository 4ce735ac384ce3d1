// How late the event loop runs a timer: a 10 ms timer that notes the longest gap between two of
// its ticks beyond its interval. A handler that blocks the loop shows as that gap.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace testing_support {

class LoopDelay : public QObject {
public:
    explicit LoopDelay(QObject* parent = nullptr) : QObject(parent) {
        timer_.setInterval(INTERVAL_MS);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 gap = since_tick_.restart();
            if (gap - INTERVAL_MS > longest_ms_) longest_ms_ = gap - INTERVAL_MS;
        });
    }
    void start() {
        longest_ms_ = 0;
        since_tick_.start();
        timer_.start();
    }
    // The longest delay so far; a handler still running now counts up to this moment.
    qint64 longest_ms() const {
        const qint64 current = since_tick_.isValid() ? since_tick_.elapsed() - INTERVAL_MS : 0;
        return std::max(longest_ms_, current);
    }

private:
    static constexpr int INTERVAL_MS = 10;
    QTimer timer_;
    QElapsedTimer since_tick_;
    qint64 longest_ms_ = 0;
};

}  // namespace testing_support
