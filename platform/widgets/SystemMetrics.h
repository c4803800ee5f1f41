#pragma once

/// The width of a vertical scroll bar plus twice the width of a frame, in pixels,
/// from the application's style. Needs a QApplication.
[[nodiscard]] int GetScrollBarWidth();
