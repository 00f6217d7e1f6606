// Times the generation depth of a person whose pedigree collapses: every
// person of a generation is a child of every person of the one before, so
// that each ancestor is reached along a number of lines that doubles with
// each generation. Beside it, a bare pass that reads every person's parent
// ties once.
#include "bench/arguments.h"
#include "bench/stopwatch.h"
#include "timeline/model/database_group.h"
#include "timeline/model/person.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "generation_depth_bench [GENERATIONS] [PERSONS]", 0,
                                   2);
    const int generations = arguments.wholeNumber(1, "GENERATIONS", 30);
    const int width = arguments.wholeNumber(2, "PERSONS", 2);
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    const int dbid = group.addDatabase("bench");
    ZuvDatabaseInstance& database = group.getDatabase(dbid);

    std::vector<ZuvObject*> everyone;
    std::vector<ZuvObject*> previous;
    for (int generation = 0; generation <= generations; ++generation) {
        std::vector<ZuvObject*> current;
        for (int i = 0; i < width; ++i) {
            current.push_back(database.createObject(ZuvUIdent(dbid, 0, ZUV_PERSON)));
        }
        for (ZuvObject* parent : previous) {
            for (ZuvObject* child : current) {
                ZuvReference reference(child->getOId(), ZUV_LINK);
                database.addReference(parent->getLocalOId(), reference, false);
                ZuvObject* relation = reference.getRelation(dbid);
                relation->getProperties().set(
                    "sub-class", ZuvPropertyValue(VwValue("child"), false, true, false), true);
            }
        }
        everyone.insert(everyone.end(), current.begin(), current.end());
        previous = current;
    }

    BenchClock::time_point start = BenchClock::now();
    long ties = 0;
    for (const ZuvObject* person : everyone) {
        ZuvReferenceList mirrors;
        database.getReferrers(mirrors, person->getOId(), 0, true);
        for (const ZuvReference& mirror : mirrors) {
            if (mirror.getRelation(mirror.getDbid()) != nullptr && mirror.getObject() != nullptr)
                ++ties;
        }
    }
    const double barePass = millisecondsSince(start);

    start = BenchClock::now();
    const int depth = ZuvPerson::getGenerationDepth(*previous.front());
    const double walk = millisecondsSince(start);

    std::printf("generations, persons each: %d, %d\n", generations, width);
    std::printf("parent ties:               %ld\n", ties);
    std::printf("bare pass over the ties:   %.2f ms\n", barePass);
    std::printf("generation depth %d:       %.2f ms (%.1fx the bare pass)\n", depth, walk,
                walk / barePass);
    return depth == generations ? 0 : 1;
}
