/*
 * Writes a view key to a stream in the form [evv,3].
 */
#include "timeline/views/view_key.h"

#include "base/output_stream.h"

VwOstream& operator<<(VwOstream& stream, const ZuvViewKey& key) {
    return stream << "[" << key.getName() << "," << key.getNumber() << "]";
}
