// A scripted player for the built-in tour on Easy, shared by the simulator and window tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One piece: the keys that place it (key-script names), given once it has spawned, `wait`
// hundredths of a second after the keys of the piece before: longer after rows were cleared,
// whose flashing throws away keys typed meanwhile.
struct TourDrop {
    int level;
    bool firstOfLevel;
    int wait;
    std::vector<std::string> keys;
};

struct TourPlan {
    std::vector<TourDrop> drops;
    std::uint16_t score = 0;
    std::vector<std::vector<std::string>> levelRows; // each level's rows as it starts, '#' filled

    // The drops as a key script, with a dump of the state as each level starts (levelN.json).
    std::string SimScript() const;
};

// From `fromLevel` to the end, a player who is only ever given upright I pieces (/only 1, with
// /nosound) and drops each one into the lowest column, nearest the middle first, after slowing each
// level's fall to about 2.5 s a row so that no piece moves before its keys come. The plan is made
// on a model of the well of its own; the levels' layouts are taken from the loader. Fails the test
// if the plan would pile up.
TourPlan PlanTheBuiltInTourOnEasy(int fromLevel);
// The built-in tour's level as a tour file of that one level: the same blocks, line goal and
// speeds, and the tour's last level, won when its lines are made.
std::string BuiltInLevelAsTourFile(int level);
// The game arguments the plan is made for.
inline const std::vector<std::string> TourPlanArguments = {"/nointro", "/only", "1", "/nosound"};
