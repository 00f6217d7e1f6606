#include "timeline/storage/repository.h"

#include "base/message_sink.h"

// Saving comes with the native writer; until then nothing is written.
bool ZuvRepository::write(ZuvDatabaseInstance&, const std::string&, bool, const std::string&) {
    VwGetMessageSink()->error("Saving databases is not available yet.", 0);
    return false;
}

bool ZuvRepository::saveToNewFile(ZuvDatabaseInstance&) { return false; }
