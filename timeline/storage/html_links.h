#pragma once

#include <list>
#include <string>

class ZuvDatabaseInstance;

// A word and the page it links to.
class ZuvHtmlLink {
  public:
    ZuvHtmlLink() = default;
    ZuvHtmlLink(const std::string& word, const std::string& link) : word(word), link(link) {}

    const std::string& getWord() const { return word; }
    const std::string& getLink() const { return link; }

  private:
    std::string word;
    std::string link;
};

// The words that object pages turn into links, in the order added. The list
// belongs to the caller of the export and is never emptied by it: map the
// database page first, so that object pages link to its events.
class ZuvHtmlLinkList {
  public:
    void add(const ZuvHtmlLink& link) { links.push_back(link); }
    const std::list<ZuvHtmlLink>& getLinks() const { return links; }

    // Each top-level event of the database, in id order: its name in the
    // current language and its page.
    void addTopEvents(const ZuvDatabaseInstance& database);
    // The text as HTML, with every occurrence of a listed word linked to its
    // page, except the excluded words and words without text. Earlier words
    // come first: a later word is linked only in what is still plain text,
    // so links never nest. Text and links are escaped.
    std::string linkText(const std::string& text, const std::list<std::string>& excluded) const;

  private:
    std::list<ZuvHtmlLink> links;
};
