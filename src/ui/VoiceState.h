#pragma once
#include "core/RawValue.h"

#include <QString>

// The state of the separate voice app NB VOICE as the shell shows it. Two states are equal
// when the kind is equal and, for a problem, its text.
struct VoiceState {
    enum class Kind { missing, off, idle, recording, working, problem };
    Kind kind = Kind::missing;
    QString problem;

    bool operator==(const VoiceState&) const = default;

    // The state's name, a problem with its text ("problem:<text>").
    QString keyText() const;
    // The German label; `model` is added to "Bereit" when known.
    QString label(const QString& model = {}) const;
};

template <>
struct EnumTable<VoiceState::Kind> {
    using K = VoiceState::Kind;
    static constexpr std::array cases{std::pair{K::missing, "missing"}, std::pair{K::off, "off"},
                                      std::pair{K::idle, "idle"},       std::pair{K::recording, "recording"},
                                      std::pair{K::working, "working"}, std::pair{K::problem, "problem"}};
};
