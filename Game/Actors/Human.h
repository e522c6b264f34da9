#pragma once
#include "Actors/DObject.h"
#include "Math/PositiveSineSwing.h"
#include "Util/Point.h"

#include <cstdint>
#include <vector>

// A person the player herds. Humans gather in herds around a leader, stand
// about, walk to their leader or wander, flee from the raptor and roar
// waves within 30 pixels, and once saved walk to their target with a hop.
//
// Herd links change only through SetLeader, which keeps both sides
// together: a human is in L's followers exactly when its leader is L, no
// human leads itself and leaders never form a cycle. A human flagged for
// removal takes no part in herding; its links break when it is touched
// (event 1) and again before the world deletes it (event 18).
class Human : public DObject
{
public:
    static constexpr const char* TypeName = "Human.Man";

    enum State : int32_t
    {
        Idle = 0,
        Walking = 1,
        Fleeing = 2,
        Saved = 3
    };

    static constexpr float FleeDistance = 30.0f;
    static constexpr float HerdDistance = 200.0f;
    static constexpr float LeaveDistance = 250.0f;

    Human();

    void HandleMessage(JREngine& engine, ObjectEvent& event) override;
    void Move(JREngine& engine, float seconds) override;
    void Tick(JREngine& engine) override;

    // A human without a leader looks for one within 200 pixels.
    void JoinHerd(JREngine& engine);
    // Folds the herds of the world together, the smaller into the larger.
    void MergeHerds(JREngine& engine);
    // Starts a flight from the nearest threat within 30 pixels.
    void CheckFlee(JREngine& engine);
    void SetRunAnimation();
    void StandStill();

    // Leaves the current leader and follows the new one (null: none).
    // Refuses, changing nothing, this human itself, any leader while this
    // human is flagged for removal, a leader flagged for removal and one
    // whose chain of leaders leads back to this human.
    bool SetLeader(Human* leader);
    // Every follower loses its leader, and this human leaves its own.
    void BreakHerdLinks();
    Human* Leader() const { return m_leader; }
    const std::vector<Human*>& Followers() const { return m_followers; }
    // True when this human leads the other, directly or through others.
    bool Leads(const Human* other) const;
    bool TakesPartInHerds() const { return !removeFlag; }

    // The human behind an object named "Human.Man", else null.
    static Human* Of(QZ::Gamebase::GameObject* object);

    int32_t state = Idle;
    float stateTimer = 0;
    float fleeCooldown = 0;
    // The raptor or wave fled from; it may be gone, so it is never followed.
    const QZ::Gamebase::GameObject* threat = nullptr;
    Point target;
    math::Iterator::PositiveSineSwing hop;

private:
    Human* m_leader = nullptr;
    std::vector<Human*> m_followers;

public:
    bool facingRight = true;
};
