#pragma once

#include "timeline/model/folder_definition.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/object_table.h"

#include <string>

// The objects of one type in a database, owned by local id.
class ZuvObjectFolder {
  public:
    ZuvObjectFolder() = default;
    ZuvObjectFolder(const std::string& kindName, int kindCode, int extra1, int extra2)
        : definition_(kindName, kindCode, extra1, extra2) {}
    // Every object belongs to one folder: copying a folder that holds
    // objects, or assigning over one, is refused with the integer 0.
    ZuvObjectFolder(const ZuvObjectFolder& other);
    ZuvObjectFolder& operator=(const ZuvObjectFolder& other);
    ~ZuvObjectFolder();

    const ZuvObjectTable& getObjects() const { return objects_; }
    ZuvFolderDefinition& getDefinition() { return definition_; }
    const ZuvFolderDefinition& getDefinition() const { return definition_; }

    // Null when absent.
    ZuvObject* find(const ZuvLocalIdent& ident) const;
    // Takes ownership. An object without a valid identifier gets the id after
    // the largest one; an object already stored under the id is deleted.
    int add(ZuvObject* object);
    // True, present or not.
    bool remove(int lid);
    void clear();

  private:
    ZuvObjectTable objects_;
    ZuvFolderDefinition definition_;
};
