#include "Util/CCloneFactory.h"

// A class registered by a static object that nothing references: it reaches
// the factory only when the library is linked whole.
namespace
{
class RegisteredByStaticObject : public ICloneAble
{
public:
    ICloneAble* Clone() const override { return new RegisteredByStaticObject(*this); }
};

ICloneAble* CreateRegisteredByStaticObject()
{
    return new RegisteredByStaticObject;
}

struct RegisterRegisteredByStaticObject
{
    RegisterRegisteredByStaticObject()
    {
        CCloneFactory::Instance().Register("Test.StaticRegistrar", CreateRegisteredByStaticObject, true);
    }
} g_registrar;
}
