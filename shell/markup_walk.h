// The tree walk that builds a shell window's own menus and its category
// groups from a window description. One walk, two policies: the menu
// policy ("zml:menu" elements, containers are menu items and panes) and the
// group policy ("group" elements, containers are category groups).
//
// A policy provides:
//   typedef ... Container;              // tests as a bool; default-made: none
//   static const char* elementName();
//   Container standardContainer(Container, const std::string& value);
//   void readDefinition(const xml_node&, VerbDefinition&);
//   Container containerFrom(Container, const VerbDefinition&);
//   Container topContainer(const xml_node&);
//   void makeItem(Container, const xml_node&, const VerbDefinition&);
//
// A separator is made only after something that was no separator: never
// first in a container, never two in a row. Nesting is bounded by
// kMarkupMaxDepth (deeper elements are skipped), whatever built the tree.
#pragma once

#include <string>

#include "runtime/markup/xml_node.h"
#include "shell/window_description.h"

namespace FX {

constexpr int kMarkupMaxDepth = 256;

template <class Policy>
bool walkMarkupTree(Policy& policy, typename Policy::Container container, const xml_node* element,
                    bool direct, int depth = 0) {
    using Container = typename Policy::Container;
    if (!element || element->name() != Policy::elementName() || depth >= kMarkupMaxDepth)
        return false;
    const auto standard = element->attributes().find("standard");
    const bool isStandard = standard != element->attributes().end();
    Container chosen{};
    if (direct) {
        chosen = container;
    } else if (isStandard) {
        chosen = policy.standardContainer(container, xml_narrow(standard->value));
    } else if (container) {
        VerbDefinition def;
        policy.readDefinition(*element, def);
        chosen = policy.containerFrom(container, def);
    } else {
        chosen = policy.topContainer(*element);
    }
    bool separatorLast = true;
    for (const xml_node* child : element->children()) {
        const std::string_view name = child->name();
        if (name == Policy::elementName()) {
            if (walkMarkupTree(policy, chosen, child, false, depth + 1))
                separatorLast = false;
        } else if (name == "zml:item") {
            const auto childStandard = child->attributes().find("standard");
            if (childStandard != child->attributes().end()) {
                policy.standardContainer(chosen, xml_narrow(childStandard->value));
            } else {
                VerbDefinition def;
                policy.readDefinition(*child, def);
                policy.makeItem(chosen, *child, def);
            }
            separatorLast = false;
        } else if (name == "separator") {
            if (!separatorLast)
                policy.makeItem(chosen, *child, VerbDefinition());
            separatorLast = true;
        }
    }
    return true;
}

} // namespace FX
