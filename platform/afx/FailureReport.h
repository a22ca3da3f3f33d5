#pragma once

// Tells the user that an exception reached the framework where it must go no further (an
// event from the platform, a dialog being made): the framework's "Internal application error."
// box. Nothing the box itself throws escapes.
void AfxReportInternalFailure() noexcept;
