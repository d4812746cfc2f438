#pragma once

namespace carrot {

class App;

// `--screenshot FILE --at T`: opens an offscreen GL context and back end for the run, and at the end
// of the first frame at game time T draws that frame and writes it as FILE. Throws std::runtime_error
// with the reason when no GL 3.3 context can be had (at once) or the picture cannot be written (at T).
void attachScreenshotRun(App& app);

}  // namespace carrot
