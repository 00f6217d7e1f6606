#pragma once

#include "filemanager/filter_view.h"
#include "filemanager/view_manager.h"

#include <list>
#include <string>

// The placements of the physical views: each replaces the list with the
// folder paths of the entry and answers true. A path list holding the empty
// path, or none, sends the entry to "<empty>".
bool KyxPlaceBySize(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceFlat(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByName(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByExtension(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByMDate(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByLocation(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByOwner(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByGroup(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByType(const KyxEntry& entry, std::list<KyxPath>& paths);
bool KyxPlaceByStatus(const KyxEntry& entry, std::list<KyxPath>& paths);

// A view computed from one property of every entry; never stored. Without a
// placement every entry goes to "<empty>".
class KyxPhysicalView : public KyxFilterView {
  public:
    explicit KyxPhysicalView(const std::string& viewName, KyxPlacement placement = nullptr)
        : KyxFilterView(viewName), placement_(placement) {}

    std::int32_t getKind() const override { return KyxViewKind::Physical; }
    KyxPath getFolderForEntry(const KyxEntry& entry) override;
    bool getFoldersForEntry(const KyxEntry& entry, std::list<KyxPath>& paths) override;
    // Nothing to write.
    bool save() override;

  private:
    KyxPlacement placement_;
};

// One physical view of each placement, filled from the pool at once when asked.
template <KyxPlacement Placement>
class KyxPlacedView : public KyxPhysicalView {
  public:
    KyxPlacedView(const std::string& viewName, KyxEntrySource* pool, bool update)
        : KyxPhysicalView(viewName, Placement) {
        if (update) this->update(pool);
    }
};

// Makes the view of one placement under its class's name.
template <KyxPlacement Placement>
class KyxPlacedViewFactory : public KyxViewFactory {
  public:
    explicit KyxPlacedViewFactory(std::string viewName) : viewName_(std::move(viewName)) {}
    KyxView* create(KyxEntrySource* pool, bool update) override {
        return new KyxPlacedView<Placement>(viewName_, pool, update);
    }

  private:
    std::string viewName_;
};

// Registers the ten physical views under their tags: "Size", "Flat", "Name",
// "Ext", "MTime", "Location", "Owner", "Group", "Type" and "Status".
void KyxRegisterPhysicalViews(KyxViewManager& manager);

using KyxSizeView = KyxPlacedView<KyxPlaceBySize>;
using KyxFlatView = KyxPlacedView<KyxPlaceFlat>;
using KyxNameView = KyxPlacedView<KyxPlaceByName>;
using KyxExtensionView = KyxPlacedView<KyxPlaceByExtension>;
using KyxMDateView = KyxPlacedView<KyxPlaceByMDate>;
using KyxPhysView = KyxPlacedView<KyxPlaceByLocation>;
using KyxOwner = KyxPlacedView<KyxPlaceByOwner>;
using KyxGroup = KyxPlacedView<KyxPlaceByGroup>;
using KyxType = KyxPlacedView<KyxPlaceByType>;
using KyxStatus = KyxPlacedView<KyxPlaceByStatus>;
