#include "Core/QuarvidRenderer.h"

// The module's one export: its renderer, a function-local static whose
// destructor touches neither the environment nor the window.
extern "C" __declspec(dllexport) VRenderer* GetInterface()
{
    static Quarvid::QuarvidRenderer renderer;
    return &renderer;
}
