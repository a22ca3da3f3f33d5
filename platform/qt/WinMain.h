#pragma once

// The framework's entry function: creates the Qt application, hands the application object
// the arguments Qt left, calls its InitInstance once and then its ExitInstance, whose result it
// returns. No message loop runs besides the modal loops InitInstance runs. EXIT_FAILURE when
// the program has no application object or its start-up throws, whose text then goes to
// standard error. When the display is lost meanwhile, the process ends with AfxOnDisplayLost.
int AfxWinMain(int argc, char** argv);
