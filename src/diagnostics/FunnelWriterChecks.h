#pragma once
#include <QString>

// The funnel-builder checks of the funnel document and its writer: every type written from the
// sample funnel and each file checked, a second build keeping what exists, an own logo and
// portrait, the contrast rules of the palettes, a variant taking the design, and the preset
// counts. Every file goes below `root`; nothing is thrown, a failure is a failed check.
namespace FunnelWriterChecks {
// For each type: write it afresh and check its files (seven lines, five for sales).
void writeEveryType(const QString& root);
// Checks 1 to 3: conflicts of a second build, kept files, own logo and portrait.
void rebuild(const QString& root);
// Checks 4 and 5: contrast issues and their suggestions, the built-in palettes.
void contrast();
// Check 41: a variant's folder takes the family's design.
void variantDesign(const QString& root);
// Checks 43 and 44: the font pairs, types and logo variants.
void presets();

// The file parses as JSON of any kind.
bool validJSON(const QString& path);
// The file is well-formed XML, UTF-8 and holds "<svg".
bool validSVG(const QString& path);
}
