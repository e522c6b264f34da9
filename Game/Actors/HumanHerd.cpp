/*
 * Keeps herd links and the search for herds. SetLeader is the only place both sides of a link
 * change, so the follower list and the leader pointer always agree. JoinHerd attaches a loner,
 * MergeHerds folds all herds into one, and BreakHerdLinks detaches a human in both directions.
 */
#include "Actors/Human.h"

#include "World/JREngine.h"

#include <algorithm>
#include <cstring>

Human* Human::Of(QZ::Gamebase::GameObject* object)
{
    // The name is checked first, so only objects named as humans reach the cast.
    if (!object || object->name != TypeName)
        return nullptr;
    return dynamic_cast<Human*>(object);
}

bool Human::Leads(const Human* other) const
{
    // Leader chains are free of cycles, so the walk ends at a loner.
    for (const Human* at = other ? other->m_leader : nullptr; at; at = at->m_leader)
    {
        if (at == this)
            return true;
    }
    return false;
}

bool Human::SetLeader(Human* leader)
{
    // Asking for the current leader, null included, succeeds without change.
    if (leader == m_leader)
        return true;
    // Example: A leads B. Then A.SetLeader(B) is refused, because A.Leads(B) is true and accepting
    // would close a cycle.
    if (leader && (leader == this || !TakesPartInHerds() || !leader->TakesPartInHerds() || Leads(leader)))
        return false;
    if (m_leader)
        std::erase(m_leader->m_followers, this);
    m_leader = leader;
    if (leader)
        leader->m_followers.push_back(this);
    return true;
}

void Human::BreakHerdLinks()
{
    // Each SetLeader(nullptr) erases the last follower, so the list shrinks to empty.
    while (!m_followers.empty())
        m_followers.back()->SetLeader(nullptr);
    SetLeader(nullptr);
}

void Human::JoinHerd(JREngine& engine)
{
    if (!TakesPartInHerds())
        return;
    Human* nearest = nullptr;
    float best = HerdDistance;
    for (QZ::Gamebase::GameObject* object : engine.Objects())
    {
        Human* candidate = Of(object);
        // Members of this human's own herd are no herd to join.
        if (!candidate || candidate == this || !candidate->TakesPartInHerds() || Leads(candidate))
            continue;
        const float d = position.DistanceTo(candidate->position);
        if (d > HerdDistance)
            continue;
        if (d < best)
        {
            best = d;
            nearest = candidate;
        }
        // In-range candidates that follow someone are handled in object order. The first whose
        // leader accepts this human wins, even if it is not the nearest.
        if (candidate->m_leader && SetLeader(candidate->m_leader))
            return;
    }
    if (nearest)
        SetLeader(nearest);
}

void Human::MergeHerds(JREngine& engine)
{
    std::vector<Human*> leaders;
    for (QZ::Gamebase::GameObject* object : engine.Objects())
    {
        Human* human = Of(object);
        if (human && human->TakesPartInHerds() && !human->m_followers.empty())
            leaders.push_back(human);
    }
    while (leaders.size() >= 2)
    {
        Human* a = leaders[0];
        Human* b = leaders[1];
        Human* winner = a->m_followers.size() > b->m_followers.size() ? a : b;
        Human* loser = winner == a ? b : a;
        // Copied, because each SetLeader below erases from loser's list.
        const std::vector<Human*> moving = loser->m_followers;
        for (Human* follower : moving)
            follower->SetLeader(winner);
        loser->SetLeader(winner);
        // Example: leaders A(3), B(5), C(2). B beats A and takes A's 3 plus A, making 9. Then B
        // beats C and takes 2 plus C, making 12.
        std::erase(leaders, loser);
    }
}
