/*
 * Steps through a tree from one element pointer. Next takes the sibling through the parent's
 * ChildAfter; NextDepthFirst goes to the first child or climbs to the nearest ancestor with a
 * following sibling.
 */
#include "Data/XMLElementIterator.h"

namespace QZ::Strings
{
XMLElementIterator XMLElementIterator::Next() const
{
    if (m_element == nullptr || m_element->Parent() == nullptr)
        return End();
    return XMLElementIterator(m_element->Parent()->ChildAfter(m_element));
}

XMLElementIterator XMLElementIterator::NextDepthFirst() const
{
    if (m_element == nullptr)
        return End();
    if (XMLElement* child = m_element->FirstChild())
        return XMLElementIterator(child);
    const XMLElement* current = m_element;
    for (XMLElement* up = current->Parent(); up != nullptr; up = up->Parent())
    {
        // The walk ends where an element is missing from its parent's list.
        if (up->IndexOfChild(current) == XMLElement::NoIndex)
            return End();
        if (XMLElement* sibling = up->ChildAfter(current))
            return XMLElementIterator(sibling);
        current = up;
    }
    return End();
}
}
