/*
 * Checks a group of key tests in order and returns at the first reported press; plain codes go
 * straight to the input, action tests through the application's key bindings.
 */
#include "States/KeyTests.h"

#include "Quellon2013.h"

#include "App/VInput.h"

bool FirstPressed(Vantor::VInput* input, std::initializer_list<KeyTest> tests)
{
    if (!input)
        return false;
    // Without the application only the plain key codes are checked.
    Quellon2013* application = Quellon2013::Instance();
    for (const KeyTest& test : tests)
    {
        if (test.kind == KeyTest::Key)
        {
            if (input->ReleasedKeyPressed(test.value))
                return true;
        }
        else if (application)
        {
            const int32_t key = application->GetKeyBinding(test.value);
            if (input->ReleasedVKeyPressed(static_cast<uint32_t>(key)))
                return true;
        }
    }
    return false;
}
