#pragma once
#include "Util/DelegateClosure.h"

#include <type_traits>
#include <utility>

// A bound member function: an object and one of its member functions, copied
// by value and called like a function. The delegate does not own its object;
// whoever binds it removes it from every holder before the object goes away.
//
//     Delegate<void(int, const std::string&)> listener;
//     listener.Bind<&Window::OnChange>(this);
//     listener(1, key);
//
// Each bound member gets its own call stub, so two delegates are equal exactly
// when they name the same member of the same object. Calling an empty delegate
// calls nothing and returns a value-initialised result.
template <typename Signature>
class Delegate;

namespace DelegateDetail
{
template <typename Class, typename Member>
std::type_identity<Class> ClassOf(Member Class::*);

template <auto Member>
using MemberClass = typename decltype(ClassOf(Member))::type;

template <typename Member>
struct SignatureOf;
template <typename Class, typename R, typename... Args>
struct SignatureOf<R (Class::*)(Args...)>
{
    using Type = R(Args...);
};
template <typename Class, typename R, typename... Args>
struct SignatureOf<R (Class::*)(Args...) const>
{
    using Type = R(Args...);
};
template <typename Class, typename R, typename... Args>
struct SignatureOf<R (Class::*)(Args...) noexcept>
{
    using Type = R(Args...);
};
template <typename Class, typename R, typename... Args>
struct SignatureOf<R (Class::*)(Args...) const noexcept>
{
    using Type = R(Args...);
};
}

template <typename R, typename... Args>
class Delegate<R(Args...)>
{
public:
    Delegate() = default;

    // Binds the member function Member to the object; a derived object is
    // adjusted to the class that declares Member. A null object leaves the
    // delegate empty.
    template <auto Member>
    void Bind(DelegateDetail::MemberClass<Member>* object)
    {
        m_closure = DelegateClosure();
        if (object)
            m_closure = DelegateClosure(object, reinterpret_cast<DelegateClosure::Function>(
                                                    &Stub<DelegateDetail::MemberClass<Member>, Member>));
    }

    bool IsEmpty() const { return m_closure.IsEmpty(); }
    explicit operator bool() const { return !IsEmpty(); }
    const DelegateClosure& Closure() const { return m_closure; }

    bool operator==(const Delegate& other) const { return m_closure == other.m_closure; }
    bool operator<(const Delegate& other) const { return m_closure < other.m_closure; }

    R operator()(Args... args) const
    {
        if (!m_closure.GetFunction())
        {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R();
        }
        auto stub = reinterpret_cast<StubFunction>(m_closure.GetFunction());
        return stub(m_closure.Object(), std::forward<Args>(args)...);
    }

private:
    using StubFunction = R (*)(void*, Args...);

    template <typename Class, auto Member>
    static R Stub(void* object, Args... args)
    {
        return static_cast<R>((static_cast<Class*>(object)->*Member)(std::forward<Args>(args)...));
    }

    DelegateClosure m_closure;
};

// The delegate of the member function's own signature bound to the object.
template <auto Member>
auto MakeDelegate(DelegateDetail::MemberClass<Member>* object)
{
    Delegate<typename DelegateDetail::SignatureOf<decltype(Member)>::Type> delegate;
    delegate.template Bind<Member>(object);
    return delegate;
}
