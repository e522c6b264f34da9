/*
 * Tests the herding of Human actors in a small test world, where each human follows at most one
 * leader and each leader keeps a list of its followers. JoinHerd, MergeHerds, Move, SetLeader,
 * touch events and deletion all rewrite those links. Each test spawns humans at pixel positions,
 * then links, moves or removes them. It checks the leader and follower lists directly and through
 * ExpectSoundHerds, which checks the rules every herd must keep. The last test repeats random
 * actions under fixed seeds, so a broken link is reported with its seed and step.
 */
#include "ActorWorld.h"

#include "World/ObjectEvent.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
class HerdTest : public ActorWorld
{
protected:
    // Each test starts from a freshly loaded world of 25 by 18 before anyone is spawned.
    HerdTest() { Load(25, 18); }

    Human* Add(int32_t x, int32_t y) { return Spawn<Human>(Human::TypeName, x, y); }

    // Collects every engine object that Human::Of accepts, in the engine's own object order, and
    // skips objects of other types.
    std::vector<Human*> Humans() const
    {
        std::vector<Human*> humans;
        for (QZ::Gamebase::GameObject* object : engine.Objects())
        {
            if (Human* human = Human::Of(object))
                humans.push_back(human);
        }
        return humans;
    }

    void Lead(Human* leader, std::initializer_list<Human*> followers)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper when a link is refused, so
        // the calling test carries on and fails later through its own checks.
        for (Human* follower : followers)
            ASSERT_TRUE(follower->SetLeader(leader));
    }

    // Both sides of every link agree, no human leads itself or a cycle of
    // leaders, every pointer names a living human, and a human flagged
    // for removal has no links at all.
    void ExpectSoundHerds(const std::string& step) const
    {
        SCOPED_TRACE(step);
        const std::vector<Human*> humans = Humans();
        const std::set<const Human*> living(humans.begin(), humans.end());
        for (const Human* human : humans)
        {
            const Human* leader = human->Leader();
            if (human->removeFlag)
            {
                EXPECT_FALSE(leader) << "a flagged human follows";
                EXPECT_TRUE(human->Followers().empty()) << "a flagged human leads";
            }
            if (leader)
            {
                // Asserted rather than expected, so the helper stops before leader->Followers() is
                // read through a pointer to a human that no longer exists.
                ASSERT_TRUE(living.count(leader)) << "leader pointer to a dead human";
                EXPECT_NE(leader, human) << "self-leader";
                // Requiring exactly one match also catches a follower listed twice by the same
                // leader.
                EXPECT_EQ(std::count(leader->Followers().begin(), leader->Followers().end(), human), 1)
                    << "missing from its leader's followers";
            }
            for (const Human* follower : human->Followers())
            {
                ASSERT_TRUE(living.count(follower)) << "follower pointer to a dead human";
                EXPECT_EQ(follower->Leader(), human) << "listed by a human that does not lead it";
            }
            // Walks up the leader chain with a cap one past the human count, so a cycle cannot
            // loop forever. With 3 humans, a loop of leaders stops at steps = 4, while a sound
            // chain has at most 2 leaders above any human.
            size_t steps = 0;
            for (const Human* at = leader; at && steps <= humans.size(); at = at->Leader())
                ++steps;
            EXPECT_LE(steps, humans.size()) << "a cycle of leaders";
        }
    }
};
}

TEST_F(HerdTest, TwoLonersFormAHerdOnTheFirstMove)
{
    Human* a = Add(100, 100);
    Human* b = Add(250, 100);
    // Only 150 pixels apart, so the moving loner takes the other as its leader.
    a->Move(engine, 0.01f);
    EXPECT_EQ(a->Leader(), b);
    EXPECT_EQ(b->Followers(), std::vector<Human*>{a});
    b->Move(engine, 0.01f);
    EXPECT_EQ(b->Leader(), nullptr) << "its own follower is no herd to join";
    ExpectSoundHerds("both moved");
}

TEST_F(HerdTest, LonersBeyondTwoHundredPixelsStayAlone)
{
    Human* a = Add(100, 100);
    // 201 pixels apart, one pixel past the range in which a loner looked for a herd in the test
    // above.
    Human* b = Add(301, 100);
    a->Move(engine, 0.01f);
    EXPECT_EQ(a->Leader(), nullptr);
    EXPECT_TRUE(b->Followers().empty());
}

TEST_F(HerdTest, ALonerJoinsAFarLeaderThroughItsFollowerAndLeavesAgain)
{
    Human* leader = Add(100, 100);
    Human* follower = Add(700, 100);
    Lead(leader, {follower});
    Human* loner = Add(750, 100);
    // The loner is 50 pixels from the follower, so JoinHerd gives it the follower's leader rather
    // than the follower. Its next move then drops that distant leader and leaves the leader's list
    // as it was.
    loner->JoinHerd(engine);
    EXPECT_EQ(loner->Leader(), leader);
    loner->Move(engine, 0.01f);
    EXPECT_EQ(loner->Leader(), nullptr) << "650 pixels from its leader";
    EXPECT_EQ(leader->Followers(), std::vector<Human*>{follower});
    ExpectSoundHerds("left");
}

TEST_F(HerdTest, TheSmallerHerdJoinsTheLarger)
{
    Human* small = Add(100, 100);
    std::vector<Human*> smallHerd = {Add(110, 100), Add(120, 100), Add(130, 100)};
    Human* large = Add(500, 100);
    for (int i = 0; i < 5; ++i)
        Lead(large, {Add(500, 110 + 10 * i)});
    for (Human* member : smallHerd)
        Lead(small, {member});
    // The small herd counts 4 with its leader and the large one counts 6. The small leader and its
    // 3 followers therefore all move under the large leader: 5 + 1 + 3 = 9 followers.
    small->MergeHerds(engine);
    EXPECT_EQ(large->Followers().size(), 9u);
    EXPECT_EQ(small->Leader(), large);
    EXPECT_TRUE(small->Followers().empty());
    for (Human* member : smallHerd)
        EXPECT_EQ(member->Leader(), large);
    ExpectSoundHerds("merged");
}

TEST_F(HerdTest, OfTwoEqualHerdsTheFirstJoinsTheSecond)
{
    Human* first = Add(100, 100);
    Human* second = Add(500, 100);
    Human* a = Add(100, 120);
    Human* b = Add(500, 120);
    Lead(first, {a});
    Lead(second, {b});
    // Both herds count 2, and the merge is called from the second. The first leader and its
    // follower move over, giving the second leader b, first and a: 3 followers.
    second->MergeHerds(engine);
    EXPECT_EQ(first->Leader(), second);
    EXPECT_EQ(a->Leader(), second);
    EXPECT_EQ(second->Followers().size(), 3u);
}

TEST_F(HerdTest, MergingAChainNeitherSelfLeadsNorLoops)
{
    // x leads y, y leads z and w: the leaders x (1) and y (2).
    Human* x = Add(100, 100);
    Human* y = Add(120, 100);
    Human* z = Add(140, 100);
    Human* w = Add(160, 100);
    Lead(x, {y});
    Lead(y, {z, w});
    // y leads two against x's one, but y itself follows x. The merge must neither make y its own
    // leader nor hang x under its own follower.
    z->MergeHerds(engine);
    ExpectSoundHerds("chain merged");
    EXPECT_EQ(y->Leader(), x) << "y cannot lead itself";
    EXPECT_EQ(x->Leader(), nullptr) << "x cannot follow its own follower";
    // Equal counts fold the first into the second the other way round.
    Human* v = Add(180, 100);
    // With v added, x and y now each lead two.
    Lead(x, {v});
    z->MergeHerds(engine);
    ExpectSoundHerds("chain merged again");
}

TEST_F(HerdTest, SetLeaderRefusesItselfCyclesAndTheDying)
{
    Human* a = Add(100, 100);
    Human* b = Add(120, 100);
    Human* c = Add(140, 100);
    EXPECT_FALSE(a->SetLeader(a));
    Lead(a, {b});
    Lead(b, {c});
    // a leads b and b leads c, so a following c would close the loop a, b, c, a.
    EXPECT_FALSE(a->SetLeader(c)) << "c's chain leads back to a";
    EXPECT_FALSE(a->SetLeader(b));
    EXPECT_TRUE(a->Leads(c));
    EXPECT_FALSE(c->Leads(a));
    Human* dying = Add(160, 100);
    dying->removeFlag = true;
    // A human flagged for removal is refused as a leader, and the refusal leaves c's old leader in
    // place.
    EXPECT_FALSE(c->SetLeader(dying));
    EXPECT_EQ(c->Leader(), b);
    // A re-lead leaves the old leader's list.
    ASSERT_TRUE(c->SetLeader(a));
    EXPECT_TRUE(b->Followers().empty());
    // The re-led human is appended after the follower a already had.
    EXPECT_EQ(a->Followers(), (std::vector<Human*>{b, c}));
    ExpectSoundHerds("re-led");
}

TEST_F(HerdTest, ALeaderLooksBeyondItsOwnHerd)
{
    Human* leader = Add(100, 100);
    Human* follower = Add(120, 100);
    Lead(leader, {follower});
    Human* other = Add(250, 100);
    Human* otherFollower = Add(260, 100);
    Lead(other, {otherFollower});
    // The leader's own follower stands closer than other, yet JoinHerd must not hand the leader
    // its own herd. other, 150 pixels away, is taken instead.
    leader->JoinHerd(engine);
    EXPECT_NE(leader->Leader(), leader);
    EXPECT_EQ(leader->Leader(), other) << "the first candidate with a leader outside its herd";
    ExpectSoundHerds("joined");
}

TEST_F(HerdTest, DeadHumansTakeNoPartAndLeaveNoPointers)
{
    Human* leader = Add(100, 100);
    Human* a = Add(120, 100);
    Human* b = Add(140, 100);
    Lead(leader, {a, b});
    Human* loner = Add(160, 100);

    // Touched: the links break at once and it is no candidate.
    engine.SendEvent(leader, ObjectEvent(ObjectEventKind::Touched, nullptr, 0));
    ASSERT_TRUE(leader->removeFlag);
    ExpectSoundHerds("killed");
    EXPECT_EQ(a->Leader(), nullptr);
    // The loner is only 60 pixels from the flagged leader and must still not pick it.
    loner->JoinHerd(engine);
    EXPECT_NE(loner->Leader(), leader);
    leader->Move(engine, 0.01f);
    EXPECT_EQ(leader->Leader(), nullptr) << "a dead human does not herd";
    // MergeHerds started from a freed follower must keep the flagged human out of every link.
    a->MergeHerds(engine);
    ExpectSoundHerds("merged after the kill");

    // Flagged without an event: its follower leaves it on its next move.
    Human* other = Add(300, 300);
    Human* c = Add(310, 300);
    Lead(other, {c});
    other->removeFlag = true;
    c->Move(engine, 0.01f);
    EXPECT_NE(c->Leader(), other);
    // A newcomer 10 pixels away is refused the flagged leader as well.
    EXPECT_FALSE(Add(320, 300)->SetLeader(other));
    ExpectSoundHerds("flagged");
    // Once its links are gone, deleting the flagged human must leave no pointer to it anywhere.
    engine.DeleteObject(other);
    ExpectSoundHerds("flagged and deleted");

    // Deleted while it leads: the world's event 18 unlinks it.
    Human* x = Add(400, 400);
    Human* y = Add(410, 400);
    Lead(x, {y});
    engine.DeleteObject(x);
    EXPECT_EQ(y->Leader(), nullptr);
    ExpectSoundHerds("deleted");
}

TEST_F(HerdTest, SeededRandomHerdingKeepsTheHerdsSound)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // Forty fixed seeds are used, and the trace tags each failure with its seed so the run can
        // be repeated.
        SCOPED_TRACE(seed);
        engine.ClearObjects();
        std::mt19937 random(seed);
        // std::rand is seeded too, so any draws made from it repeat for the same seed.
        std::srand(seed);
        // Between 2 and 30 humans are placed in an 800 by 600 pixel area.
        const int count = 2 + int(random() % 29);
        for (int i = 0; i < count; ++i)
            Add(int32_t(random() % 800), int32_t(random() % 600));
        for (int step = 0; step < 120; ++step)
        {
            std::vector<Human*> humans = Humans();
            if (humans.empty())
                break;
            // human and other may be the same human, which also drives SetLeader into refusing
            // itself.
            Human* human = humans[random() % humans.size()];
            Human* other = humans[random() % humans.size()];
            std::string what;
            // Of the eight outcomes, join takes two, so it runs on about a quarter of the steps
            // and each other action on about an eighth.
            switch (random() % 8)
            {
            case 0:
            case 1:
                what = "join";
                human->JoinHerd(engine);
                break;
            case 2:
                what = "merge";
                human->MergeHerds(engine);
                break;
            case 3:
                what = "move";
                human->Move(engine, 0.02f);
                break;
            case 4:
                what = "leave";
                // Shifts the human 250 to 549 pixels to the right before it moves, farther than
                // the 200-pixel herding range tested above.
                engine.SetObjectPosition(human, Point(human->position.x + 250 + int32_t(random() % 300),
                                                      human->position.y));
                human->Move(engine, 0.02f);
                break;
            case 5:
                what = "kill";
                engine.SendEvent(human, ObjectEvent(ObjectEventKind::Touched, other, 0));
                break;
            case 6:
                what = "delete";
                engine.DeleteObject(human);
                break;
            default:
                what = "lead";
                human->SetLeader(other);
                break;
            }
            ExpectSoundHerds(what + " at step " + std::to_string(step));
            // Stops at the first broken step, so one fault is not repeated across the remaining
            // steps and seeds.
            if (HasFailure())
                return;
        }
    }
}
