#pragma once
#include <QString>
#include <optional>

struct FunnelConfig;

// The row under the builder's contact fields that keeps the user's business details as their
// profile for every later funnel. Main thread.
class ProfileButtonModel {
public:
    static QString buttonLabel();
    // The outcome of the last save, else what the profile spares the user.
    QString text() const;
    // Saves the document's profile; the outcome becomes the text.
    void save(const FunnelConfig& config);

private:
    std::optional<QString> note;
};
