/*
 * Exercises CCloneFactory, a registry that maps case-sensitive names to create functions, together
 * with the name each ICloneAble carries. Shape is a minimal cloneable with a kind number. The
 * Create functions return shapes of different kinds, so KindOf can tell which registered function
 * ran. KindOf also checks that Create stamps the requested name on each object, replacing any name
 * the create function set.
 */
#include "Util/CCloneFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class Shape : public ICloneAble
{
public:
    explicit Shape(int kind = 0) : kind(kind) {}
    // Clone copies the whole Shape, so the kind and the name set through SetClassName both
    // survive.
    ICloneAble* Clone() const override { return new Shape(*this); }
    int kind;
};

ICloneAble* CreateCircle()
{
    return new Shape(1);
}

ICloneAble* CreateSquare()
{
    return new Shape(2);
}

ICloneAble* CreateNamedOtherwise()
{
    Shape* shape = new Shape(3);
    shape->SetClassName("SomethingElse");
    return shape;
}

ICloneAble* CreateNothing()
{
    return nullptr;
}

// Returns -1 when Create yields null. It owns the result, so each lookup frees its object.
int KindOf(CCloneFactory& factory, const std::string& name)
{
    std::unique_ptr<ICloneAble> object(factory.Create(name));
    if (!object)
        return -1;
    EXPECT_EQ(object->ClassName(), name);
    return static_cast<Shape*>(object.get())->kind;
}
}

// Register without the replace flag refuses a taken name and keeps the first function; with the
// flag it swaps the function.
TEST(CCloneFactoryTest, RegisterKeepsOrReplacesAnEntry)
{
    CCloneFactory factory;
    EXPECT_TRUE(factory.Register("Shape", CreateCircle, false));
    EXPECT_FALSE(factory.Register("Shape", CreateSquare, false));
    EXPECT_EQ(KindOf(factory, "Shape"), 1);
    EXPECT_TRUE(factory.Register("Shape", CreateSquare, true));
    EXPECT_EQ(KindOf(factory, "Shape"), 2);
}

TEST(CCloneFactoryTest, NamesAreCaseSensitive)
{
    CCloneFactory factory;
    EXPECT_TRUE(factory.Register("GSMenu", CreateCircle, false));
    EXPECT_TRUE(factory.Register("gsmenu", CreateSquare, false));
    EXPECT_EQ(KindOf(factory, "GSMenu"), 1);
    EXPECT_EQ(KindOf(factory, "gsmenu"), 2);
    // Lookup is exact, so a different letter case or an empty name finds nothing.
    EXPECT_EQ(KindOf(factory, "GSMENU"), -1);
    EXPECT_EQ(KindOf(factory, ""), -1);
}

TEST(CCloneFactoryTest, CreatedObjectsCarryTheRequestedName)
{
    CCloneFactory factory;
    factory.Register("Named", CreateNamedOtherwise, false);
    EXPECT_EQ(KindOf(factory, "Named"), 3);
}

// Registering a null function fails even with replace set. A create function that returns null
// makes Create return null.
TEST(CCloneFactoryTest, NullCreateFunctionsAndResultsGiveNull)
{
    CCloneFactory factory;
    EXPECT_FALSE(factory.Register("Missing", nullptr, true));
    EXPECT_EQ(factory.Create("Missing"), nullptr);
    EXPECT_TRUE(factory.Register("Empty", CreateNothing, false));
    EXPECT_EQ(factory.Create("Empty"), nullptr);
}

// A locally built factory has its own registry, separate from the shared one that Instance always
// returns.
TEST(CCloneFactoryTest, FactoriesAreSeparate)
{
    CCloneFactory own;
    own.Register("Test.OwnFactoryOnly", CreateCircle, false);
    EXPECT_EQ(KindOf(own, "Test.OwnFactoryOnly"), 1);
    EXPECT_EQ(CCloneFactory::Instance().Create("Test.OwnFactoryOnly"), nullptr);
    EXPECT_EQ(&CCloneFactory::Instance(), &CCloneFactory::Instance());
}

// A new object starts with an empty name; copies and clones keep the name once it is set.
TEST(CCloneFactoryTest, CopiesAndClonesKeepTheName)
{
    Shape fresh(4);
    EXPECT_EQ(fresh.ClassName(), "");
    fresh.SetClassName("Shape");
    Shape copy(fresh);
    EXPECT_EQ(copy.ClassName(), "Shape");
    std::unique_ptr<ICloneAble> clone(fresh.Clone());
    EXPECT_EQ(clone->ClassName(), "Shape");
    EXPECT_EQ(static_cast<Shape*>(clone.get())->kind, 4);
}

// The registrar lives in another library and nothing here refers to it, so
// only its static construction before the program entry can have registered it.
TEST(CCloneFactoryTest, StaticRegistrarOfALibraryRegisteredBeforeMain)
{
    std::unique_ptr<ICloneAble> object(CCloneFactory::Instance().Create("Test.StaticRegistrar"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ClassName(), "Test.StaticRegistrar");
    std::unique_ptr<ICloneAble> clone(object->Clone());
    EXPECT_EQ(clone->ClassName(), "Test.StaticRegistrar");
}
