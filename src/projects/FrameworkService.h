#pragma once
#include <QNetworkRequest>
#include <QString>
#include <optional>

// The maker's web service for the framework: its base address (NUBRIK_API, else the one set
// at build time), the requests to it and the German texts of its answers.
namespace FrameworkService {
inline constexpr int kTimeoutMs = 60 * 1000;

// NUBRIK_API when set, taken as it is; else the built-in address.
QString apiBase();
// A GET of base + `path`, always from the network, ended after 60 s without data. Nothing
// unless the address is https, or http to this machine's loopback (tests).
std::optional<QNetworkRequest> request(const QString& path);

// The service's short name in texts.
QString displayName();
QString offlineText();
QString refusalText(int status);
QString invalidBaseText();
}
