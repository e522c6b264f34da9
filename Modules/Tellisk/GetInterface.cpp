#include "App/Input/CWinInput.h"

// The module's one export: its input service, a function-local static whose
// destructor calls nothing of the program.
extern "C" __declspec(dllexport) Vantor::VInput* GetInterface()
{
    static CWinInput input;
    return &input;
}
