#pragma once
// Event handlers of the windows run through RunHandler: an exception must not leave a Qt slot,
// so the exception that escapes a handler ends it there and is shown in the error box, with a
// full stop added to its message, as the application's standard error box does. EAbort ends the
// handler without a box.

#include <functional>

void RunHandler(const std::function<void()>& handler);
