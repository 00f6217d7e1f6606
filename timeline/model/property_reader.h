#pragma once

#include "base/sax_handler.h"

#include <string>

class ZuvPropertyClass;
class ZuvPropertyManager;

// Reads a "property-manager" element, the root of its own document or a child
// of a "database" or "workspace" root, into a property manager. Elements that
// the nesting does not expect are skipped with their subtree outside the
// element and ignored inside it.
class ZuvPropertyReadHandler : public VwSaxHandler {
  public:
    ZuvPropertyReadHandler(ZuvPropertyManager& manager, XERCES_CPP_NAMESPACE::SAXParser* parser);

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;

  private:
    // Where the reader stands.
    enum State : int {
        OUTSIDE = 0,
        IN_ROOT = 1,
        IN_MANAGER = 2,
        IN_OPERATION = 3,
        IN_ALGORITHM = 4,
        IN_PROPERTY_CLASS = 5,
        IN_OBJECT_KIND = 6,
        IN_FOLDER = 7,
        IN_PROPERTY = 8,
        IN_CLASS_ALGORITHM = 9,
        IN_VALUE_LIST = 10,
        IN_VALUE = 11,
    };

    void startOutside(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startInManager(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startProperty(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startPropertyChild(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    // Acts on a child that the property's type or the element's name
    // claims; false for any other.
    bool startKnownChild(ZuvPropertyClass& definition, const std::u16string& element,
                         XERCES_CPP_NAMESPACE::AttributeList& attributes);
    // The pair and super value of a value list.
    void startValueListOf(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    // The id of the value that a list's "super" attribute names, 0 for none.
    int superValueOf(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    int findSuperValue(const std::string& name);
    void startTypedPair(ZuvPropertyClass& definition, const std::u16string& element, int kind,
                        const char* valueName, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startNameOrIgnore(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    // The class being read; null when its name was refused, so that nothing
    // of such a property is recorded.
    ZuvPropertyClass* currentClass();

    ZuvPropertyManager& manager_;
    int state_ = OUTSIDE;
    int savedState_ = OUTSIDE;
    std::string name_;
    std::string auxiliaryName_;
    std::string type_;
    int valueId_ = 0;
    int superValueId_ = 0;
    int objectKind_ = 0;
    int parentKind_ = 0;
};

// Makes the reader of the ZuvPropertyManager given as the target.
class ZuvPropertyReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};
