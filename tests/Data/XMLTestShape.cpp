/*
 * Turns XML trees into the compact strings the header describes. Each element recurses into its
 * children in iterator order. The document form walks the top-level elements the same way and
 * joins their strings.
 */
#include "XMLTestShape.h"

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

std::string Shape(const XMLElement& element)
{
    std::string text = element.Type();
    for (uint32_t i = 0; i < element.AttributeCount(); ++i)
    {
        text += ' ';
        text += element.AttributeName(i);
        text += '=';
        text += element.AttributeValue(i);
    }
    if (!element.Content(false).empty())
    {
        text += '{';
        text += element.Content(false);
        text += '}';
    }
    if (element.IsCDATA())
        text += "!";
    if (element.ChildCount() > 0)
    {
        text += "(";
        for (XMLElementIterator it = element.FirstChild(); it != XMLElementIterator::End(); it = it.Next())
        {
            // A separator goes before every child except the first, which is found by comparing
            // with FirstChild again.
            if (it.Element() != element.FirstChild())
                text += ", ";
            text += Shape(*it);
        }
        text += ")";
    }
    return text;
}

std::string Shape(const XML& document)
{
    std::string text;
    for (XMLElementIterator it = document.FirstElementIterator(); it != XMLElementIterator::End(); it = it.Next())
    {
        if (!text.empty())
            text += " | ";
        text += Shape(*it);
    }
    return text;
}
