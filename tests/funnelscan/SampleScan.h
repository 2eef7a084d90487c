#pragma once
#include "funnel/scan/FunnelScanResult.h"

// The scans the funnel-scan tests share.
namespace SampleScan {
inline FunnelScanResult::Step step(const QString& kind, const QString& title = {}, const QString& label = {})
{
    FunnelScanResult::Step made;
    made.kind = kind;
    made.kindLabel = label;
    made.title = title;
    return made;
}

// A webinar scan: opt-in landing page, then thanks; two commercial fonts.
inline FunnelScanResult webinar()
{
    FunnelScanResult result;
    result.folder = "/home/u/Projects/funnel-hack-examplecom/funnelhack";
    result.startUrl = "https://www.example.com/webinar";
    result.steps = {step("landing-optin", "Live-Webinar am Dienstag", "Landingpage mit Opt-in"), step("danke", "Danke")};
    result.roles = {{"text", "#222222"}, {"background", "#ffffff"}, {"accent", "#ff5500"}};
    result.fonts = {{"h1", "Gotham", 48, 700}, {"body", "Helvetica Neue", 16, 400}};
    return result;
}
}
