#pragma once

// The two words of a bound member function: the object and the code address
// of the stub that calls one member function on it. Both are null when empty.
// Equality and ordering are per (object, stub), hence per (object, member).
class DelegateClosure
{
public:
    using Function = void (*)();

    DelegateClosure() = default;
    DelegateClosure(void* object, Function function);

    void* Object() const { return m_object; }
    Function GetFunction() const { return m_function; }
    bool IsEmpty() const { return !m_object && !m_function; }

    bool operator==(const DelegateClosure& other) const = default;
    // By object address as an unsigned number, then by the bytes of the
    // function pointer in memory order (the first differing byte decides).
    bool operator<(const DelegateClosure& other) const;

private:
    void* m_object = nullptr;
    Function m_function = nullptr;
};
