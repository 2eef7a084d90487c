#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Use of an agent's two rate-limit windows, in percent.
struct RateLimits {
    std::optional<double> fiveHour;
    std::optional<QDateTime> fiveHourReset;
    std::optional<double> sevenDay;
    std::optional<QDateTime> sevenDayReset;
    QDateTime updated = QDateTime::currentDateTimeUtc();

    struct Window {
        QString label; // "5 Std" or "Woche"
        double value = 0;
        std::optional<QDateTime> reset;
        bool operator==(const Window&) const = default;
    };
    // The fuller window; the five-hour one wins a tie. Nothing when neither is known.
    std::optional<Window> tightest() const;

    bool operator==(const RateLimits&) const = default;
};
