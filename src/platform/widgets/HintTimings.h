#pragma once
// The application's hint timings: how long the pointer rests on a control
// before its hint shows, and how long the hint then stays. They hold for
// every window of the process, as the platform's application object did.

namespace qx {

// Takes effect at once for every widget; may be called again.
void setHintTimings(int pauseMs, int shownMs);

}  // namespace qx
