#pragma once
#include "board/PublishSelection.h"
#include "board/PublishStaging.h"
#include "core/NubrikError.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Project;

// Takes the built site of a project off the machine: copies what a static host serves (see
// PublishSelection) into a fresh staging folder, then packs it into a ZIP archive or deploys it with the
// user's own `vercel` tool (its own login; Nubrik holds no token). Keeps no state; every call
// blocks for child processes, so call them off the main thread.
namespace Publish {
// What marks a published site's address in the deploy output.
inline constexpr auto kSiteSuffix = ".vercel.app";

// The error of this namespace: domain "Publish", code 1, the German message.
NubrikError err(const QString& message);

// What of the project's site goes public and what stays home. Throws when there is no site or
// it lies outside the project.
PublishSelection selection(const Project& project);

// Copies the files of selection() into a fresh staging folder. Throws when there is no site
// (before anything is made), the copy tool is missing, or the copy fails or is incomplete;
// the staging folder is gone then.
PublishStaging stage(const Project& project);

// Packs the site into the archive `archive`. A file already there is replaced only by a
// complete new archive. Throws with the German reason.
void zip(const Project& project, const QString& archive);

// Deploys the site to production with `vercel` and gives its public address. Throws when the
// tool is missing, staging fails, or its output names no address (not logged in, timed out).
QString deploy(const Project& project);

// The site address in deploy output: of the words that begin with "https://" and contain
// kSiteSuffix, the last; nothing when there is none.
std::optional<QString> siteAddress(const QString& output);
}
