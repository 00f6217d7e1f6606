/*
 * Turns plain text into HTML in which listed words link to their pages. The text starts as one
 * plain span, and each link in list order splits the spans that are still plain around its word.
 * The pieces are then joined, with plain pieces escaped and linked pieces wrapped in anchors. An
 * earlier link therefore claims every occurrence before a later one, and a later link with the
 * same word finds no plain text left.
 */
#include "timeline/storage/html_links.h"

#include "base/markup_escape.h"
#include "base/text_transcoding.h"
#include "timeline/model/application.h"
#include "timeline/model/database_instance.h"
#include "timeline/model/event.h"
#include "timeline/storage/html_page_names.h"

#include <algorithm>
#include <vector>

namespace {

// A piece of the text: plain, or a word already linked to a page.
struct Span {
    std::string text;
    const ZuvHtmlLink* link = nullptr;
};

// Splits every plain span at each occurrence of the link's word.
std::vector<Span> linkWord(const std::vector<Span>& spans, const ZuvHtmlLink& link) {
    // Spans already linked pass through unchanged, so an earlier word keeps its match even if a
    // later word would also fit there.
    std::vector<Span> result;
    const std::string& word = link.getWord();
    for (const Span& span : spans) {
        if (span.link != nullptr) {
            result.push_back(span);
            continue;
        }
        std::size_t from = 0;
        // Matching is by plain substring, not by whole word. For example, "Rome and Romeo" with
        // the word "Rome" becomes the linked "Rome", the plain " and ", the linked "Rome" and the
        // plain "o".
        for (std::size_t at = span.text.find(word); at != std::string::npos;
             at = span.text.find(word, from)) {
            if (at > from) result.push_back({span.text.substr(from, at - from)});
            result.push_back({word, &link});
            // The search goes on after the match, so overlapping occurrences are never linked
            // twice.
            from = at + word.size();
        }
        // The tail after the last match, or the whole span when there was no match, stays plain.
        // An empty span adds nothing.
        if (from < span.text.size()) result.push_back({span.text.substr(from)});
    }
    return result;
}

}  // namespace

void ZuvHtmlLinkList::addTopEvents(const ZuvDatabaseInstance& database) {
    const int languageId = ZuvApplication::getInstance(0)->getCurrentLanguage();
    // Events that are null or not top-level are skipped. A database added twice adds its links
    // again, because the list is never checked for duplicates.
    for (const auto& [lid, event] : database.getEvents()) {
        if (event == nullptr || !event->isTopLevel()) continue;
        add(ZuvHtmlLink(VwWideToLocal(event->getName(languageId)),
                        ZuvHtmlPageName(event->getOId(), "")));
    }
}

std::string ZuvHtmlLinkList::linkText(const std::string& text,
                                      const std::list<std::string>& excluded) const {
    // All work is on a local copy, so the list stays const and one list can serve many pages.
    std::vector<Span> spans{{text}};
    for (const ZuvHtmlLink& link : links) {
        // An empty word would be found everywhere and never end the search.
        if (link.getWord().empty() ||
            std::find(excluded.begin(), excluded.end(), link.getWord()) != excluded.end()) {
            continue;
        }
        spans = linkWord(spans, link);
    }
    std::string html;
    for (const Span& span : spans) {
        if (span.link == nullptr) {
            html += VwEscapeMarkupText(span.text);
        } else {
            // Both the word and its link are escaped here, so callers pass raw text and must not
            // escape it first.
            html += "<a href=\"" + VwEscapeMarkupAttribute(span.link->getLink()) + "\">" +
                    VwEscapeMarkupText(span.text) + "</a>";
        }
    }
    return html;
}
