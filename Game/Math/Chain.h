#pragma once
#include "Math/IMathIterator.h"
#include "Util/CRefCountObject.h"
#include "Util/RefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace math::Iterator
{
// Animators played one after another. The chain keeps no position of its
// own: callers hold a Position, so one chain can be played at several.
// Copies of a chain share its animators.
class Chain
{
public:
    struct Position
    {
        uint32_t index = 0;
        float time = 0;

        void Reset()
        {
            index = 0;
            time = 0;
        }
    };

    // Owns one animator on behalf of every chain that shares it.
    class tIteratorEntryImpl : public QZ::CRefCountObject
    {
    public:
        explicit tIteratorEntryImpl(IMathIterator<float>* animator) : m_animator(animator) {}

        IMathIterator<float>& Animator() const { return *m_animator; }

    private:
        std::unique_ptr<IMathIterator<float>> m_animator;
    };

    // Takes ownership of the animator; the two values are kept, never read.
    void Add(IMathIterator<float>* animator, float first, float second);
    void Clear() { m_entries.clear(); }
    uint32_t Count() const { return uint32_t(m_entries.size()); }

    // Advances the position, carrying what is left of a finished entry into
    // the next ones. False past the end, and false for a looping chain whose
    // lap would take no time at all.
    bool Update(Position& position, float seconds);
    float Value(const Position& position);
    bool IsDone(const Position& position) const;

    bool Looping = false;

private:
    struct Entry
    {
        float first;
        float second;
        RefPtr<tIteratorEntryImpl> holder;
    };

    IMathIterator<float>& AnimatorAt(uint32_t index) const { return m_entries[index].holder->Animator(); }

    std::vector<Entry> m_entries;
};
}
