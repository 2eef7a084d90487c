#pragma once
#include <QString>

// The user's answer to a tool permission request.
struct ApprovalDecision {
    enum class Kind {
        deny,         // refuse; `reason` goes back to the agent
        allow,        // run the tool
        askInTerminal // no decision: the agent asks in its own terminal (also on timeout, end, quit)
    };
    Kind kind = Kind::askInTerminal;
    QString reason; // only for deny

    static ApprovalDecision deny(const QString& reason) { return {Kind::deny, reason}; }
    static ApprovalDecision allow() { return {Kind::allow, {}}; }
    static ApprovalDecision askInTerminal() { return {Kind::askInTerminal, {}}; }

    bool operator==(const ApprovalDecision&) const = default;
};
