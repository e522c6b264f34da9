#include "App/Input/CWinInput.h"

// The module's one export: its input service, a function-local static. Its
// destructor releases a service the program left initialised; while the
// process ends it calls nothing of the program.
extern "C" __declspec(dllexport) Vantor::VInput* GetInterface()
{
    static CWinInput input;
    return &input;
}
