#pragma once

#include "timeline/model/object.h"
#include "timeline/views/event_tree.h"
#include "timeline/views/overview_cache.h"

#include <utility>
#include <vector>

// What a view shows, to compare an open view with one laid out afresh: its
// rows' objects, then every item of its tree, expanded whole, with its depth.
inline std::vector<std::pair<ZuvUIdent, int>> viewShape(ZuvOVCache& cache) {
    std::vector<std::pair<ZuvUIdent, int>> rows;
    for (const auto& [row, object] : cache.getObjects()) rows.emplace_back(object->getOId(), 0);
    ZuvEventTree& tree = *cache.getTree();
    tree.expandAll();
    for (int id = tree.getFirstRow(); id != 0; id = tree.getNextRow(id)) {
        const ZuvObject* object = tree.getItem(id).getData(ZuvTreeItem::OBJECT);
        rows.emplace_back(object == nullptr ? ZuvUIdent() : object->getOId(),
                          tree.getItem(id).getDepth());
    }
    return rows;
}
