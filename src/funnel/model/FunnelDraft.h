#pragma once

// The funnel builder's working copy. For now only the step into the builder: its page is
// selected; the working copy itself comes with the builder.
class FunnelDraft {
public:
    static FunnelDraft& shared();

    // Keeps or resets the working copy and selects the funnel builder page. Main thread only.
    void begin();

private:
    FunnelDraft() = default;
};
