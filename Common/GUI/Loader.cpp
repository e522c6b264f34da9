/*
 * Loads a GUI document, builds component trees from its templates, and keeps their colours, custom
 * sections and captions in step with a text table and a registry. SetDocument or LoadDocument must
 * run before building; only SetDocument also derives the colour table and custom-section names
 * from the group element's attributes. Build registers CollectBuiltComponent with the root, so
 * each component built is queued under a null key and then re-keyed under the tree's top. When
 * that tree reports Added, FinishComponents sends each queued component BuiltFromDocument,
 * attaches any hottip and applies defaults. Captions record the registry names they use so
 * OnRegistryChanged can redo them, and OnComponentDeleted drops every record of a deleted
 * component.
 */
#include "GUI/Loader.h"

#include "Data/Environment.h"
#include "Data/IAssetLoader.h"
#include "Data/LocalRegistry.h"
#include "Data/Table.h"
#include "Data/VAsset.h"
#include "Data/XMLElementIterator.h"
#include "GUI/GUIComponentDisplayer.h"
#include "GUI/SystemColors.h"
#include "Util/DebugLog.h"
#include "Util/TextConversions.h"

#include <algorithm>

namespace GUI
{
namespace
{
using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

struct ColorDefault
{
    const char* attribute;
    int systemColor;
};

// By slot: the document attribute and the system colour before it (-1 and
// -2 stand for 0xFFFFFFFF and 0xFF000000).
constexpr ColorDefault ColorDefaults[] = {
    {"Color.SCROLLBAR", 0}, {"Color.BACKGROUND", 1}, {"Color.ACTIVECAPTION", 2}, {"Color.INACTIVECAPTION", 3},
    {"Color.MENU", 4}, {"Color.WINDOW", 5}, {"Color.WINDOWFRAME", 6}, {"Color.MENUTEXT", 7},
    {"Color.WINDOWTEXT", 8}, {"Color.CAPTIONTEXT", 9}, {"Color.ACTIVEBORDER", 10}, {"Color.INACTIVEBORDER", 11},
    {"Color.APPWORKSPACE", 12}, {"Color.HIGHLIGHT", 13}, {"Color.HIGHLIGHTTEXT", 14}, {"Color.BTNFACE", 15},
    {"Color.BTNSHADOW", 16}, {"Color.GRAYTEXT", 17}, {"Color.BTNTEXT", 18}, {"Color.INACTIVECAPTIONTEXT", 19},
    {"Color.BTNHIGHLIGHT", 20}, {"Color.THREEDDKSHADOW", 21}, {"Color.THREEDDLIGHT", 22}, {"Color.INFOTEXT", 23},
    {"Color.INFOBK", 24}, {"Color.HOTLIGHT", 26}, {"Color.GRADIENTACTIVECAPTION", 27},
    {"Color.GRADIENTINACTIVECAPTION", 28}, {"Color.MENUHILIGHT", 29}, {"Color.MENUBAR", 30},
    {"Color.NC_AREA", -1}, {"Color.THIN_BORDER", -2}, {"Color.CURSOR", 8}, {"Color.HOTLIGHTTEXT", 14},
};

struct SectionDefault
{
    const char* attribute;
    int32_t number;
};

// Maps each document attribute to the custom-section number its name is kept under; attributes
// absent from the group element leave that number unset.
constexpr SectionDefault SectionDefaults[] = {
    {"CustomSection.Button", 10}, {"CustomSection.ButtonMouseOver", 11}, {"CustomSection.ButtonPushed", 12},
    {"CustomSection.ButtonDisabled", 16}, {"CustomSection.ToggleMinus", 4}, {"CustomSection.TogglePlus", 5},
    {"CustomSection.ArrowUp", 0}, {"CustomSection.ArrowUpMouseOver", 17}, {"CustomSection.ArrowUpPushed", 18},
    {"CustomSection.ArrowUpDisabled", 19}, {"CustomSection.ArrowDown", 1},
    {"CustomSection.ArrowDownMouseOver", 20}, {"CustomSection.ArrowDownPushed", 21},
    {"CustomSection.ArrowDownDisabled", 22}, {"CustomSection.ArrowLeft", 2},
    {"CustomSection.ArrowLeftMouseOver", 23}, {"CustomSection.ArrowLeftPushed", 24},
    {"CustomSection.ArrowLeftDisabled", 25}, {"CustomSection.ArrowRight", 3},
    {"CustomSection.ArrowRightMouseOver", 26}, {"CustomSection.ArrowRightPushed", 27},
    {"CustomSection.ArrowRightDisabled", 28}, {"CustomSection.CheckboxChecked", 7},
    {"CustomSection.CheckboxUnchecked", 6}, {"CustomSection.CheckboxCheck", 8}, {"CustomSection.RadioChecked", 15},
    {"CustomSection.RadioUnchecked", 14},
};

// Falls back to the global environment service when there is no root or it has none, so callers
// never get null.
QZ::IEnvironment* EnvironmentOf(GUIComponentDisplayer* root)
{
    QZ::IEnvironment* environment = root ? root->GetEnvironment() : nullptr;
    return environment ? environment : &QZ::Service::Environment::Instance();
}
}

Loader::Loader(GUIComponentDisplayer* root) : m_root(root) {}

// The registry holds a delegate to this loader, so it is removed before the loader goes.
Loader::~Loader()
{
    if (m_registry)
        m_registry->RemoveListener(MakeDelegate<&Loader::OnRegistryChanged>(this));
}

bool Loader::SetDocument(const XMLElement* group, QZ::Database::Table* table, LocalRegistry* registry)
{
    if (!registry || !group)
    {
        // With both arguments null the message names the registry, since that is tested first.
        DebugLog("GUI::Loader::SetDocument called without %s", registry ? "a document" : "a registry");
        return false;
    }
    // Old content is cleared before copying, so a second call replaces the document rather than
    // adding to it.
    m_document.Clear();
    m_documentElement.RemoveAll();
    m_documentElement = *group;
    for (XMLElementIterator it(group->FirstChild()); it != XMLElementIterator::End(); it = it.Next())
        m_document.InsertElement(it->Clone(true));
    m_table = table;
    // Only a different previous registry loses the listener here.
    if (m_registry && m_registry != registry)
        m_registry->RemoveListener(MakeDelegate<&Loader::OnRegistryChanged>(this));
    m_registry = registry;
    // The colour table reads m_documentElement, so it must be built after the copy above.
    BuildColorTable();
    registry->AddListener(MakeDelegate<&Loader::OnRegistryChanged>(this));
    return true;
}

// Unlike SetDocument, this leaves m_documentElement, colours and section names as they were; a
// null registry keeps the current one, and a failed load changes neither table nor registry.
bool Loader::LoadDocument(IIOStream& stream, QZ::Database::Table* table, LocalRegistry* registry)
{
    if (!m_document.Load(stream))
        return false;
    m_table = table;
    if (registry)
    {
        if (m_registry && m_registry != registry)
            m_registry->RemoveListener(MakeDelegate<&Loader::OnRegistryChanged>(this));
        m_registry = registry;
        registry->AddListener(MakeDelegate<&Loader::OnRegistryChanged>(this));
    }
    return true;
}

// Touches only the document; table, registry and colours stay.
bool Loader::LoadDocument(IIOStream& stream)
{
    return m_document.Load(stream);
}

void Loader::BuildColorTable()
{
    // Slot i reads ColorDefaults[i], so that table needs at least Component::ColorCount entries.
    for (int i = 0; i < Component::ColorCount; ++i)
    {
        const ColorDefault& entry = ColorDefaults[i];
        // Example: slot 30, Color.NC_AREA, holds -1 and starts at 0xFFFFFFFF, while slot 0 starts
        // at system colour 0.
        uint32_t colour = entry.systemColor == -1   ? 0xFFFFFFFFu
                          : entry.systemColor == -2 ? 0xFF000000u
                                                    : SystemColorARGB(entry.systemColor);
        if (m_documentElement.HasAttribute(entry.attribute))
            colour = uint32_t(StringToInt(m_documentElement.Attribute(entry.attribute), 16));
        m_colors[size_t(i)] = colour;
    }
    // Section names are only added or replaced here, so one left from an earlier document stays
    // when the new group omits it.
    for (const SectionDefault& entry : SectionDefaults)
        if (m_documentElement.HasAttribute(entry.attribute))
            m_customSectionNames[entry.number] = m_documentElement.Attribute(entry.attribute);
}

uint32_t Loader::Color(int index) const
{
    // An index outside the slots gives 0 instead of reading past the array.
    return index >= 0 && index < Component::ColorCount ? m_colors[size_t(index)] : 0;
}

void Loader::ApplyDefaultValues(Component* component)
{
    if (!component)
        return;
    // Colours the component already set itself are kept; only unset slots take the document
    // default.
    for (int i = 0; i < Component::ColorCount; ++i)
        if (!component->IsColorSet(i))
            component->SetColor(i, m_colors[size_t(i)], true);
    // Colours are applied even without an asset loader; only the custom sections need it.
    auto* loader =
        static_cast<Vantor::Asset::IAssetLoader*>(EnvironmentOf(m_root)->GetService("AssetLoader"));
    if (!loader)
    {
        DebugLog("Loader::ApplyDefaultValues called, but no AssetLoader service found");
        return;
    }
    // Sections become the root's defaults in any case, but are set on the component itself only
    // when it is a GUIComponent.
    auto* skinned = dynamic_cast<GUIComponent*>(component);
    for (const auto& [number, name] : m_customSectionNames)
    {
        Vantor::Asset::VAsset* asset = loader->Asset(Vantor::Asset::AssetImageSection, name.c_str());
        auto* section = asset ? static_cast<const ImageSection*>(asset->Get("Section")) : nullptr;
        if (!section)
        {
            // A missing section is logged and skipped; the remaining ones are still applied.
            DebugLog("Loader::ApplyDefaultValues Section (%s) not found", name.c_str());
            continue;
        }
        ImageSection copy = *section;
        if (m_root)
            m_root->SetDefaultCustomSection(number, copy);
        if (skinned)
            skinned->SetCustomSection(number, copy);
    }
}

Component* Loader::Build(const XMLElement* element)
{
    if (!element || !m_root)
        return nullptr;
    // The collector is registered only around this one ComponentFromXML call, so components the
    // root builds elsewhere are not queued.
    auto collector = MakeDelegate<&Loader::CollectBuiltComponent>(this);
    m_root->AddPostProcessor(collector);
    Component* top = m_root->ComponentFromXML(element);
    if (top)
        ApplyTexts(top);
    m_root->RemovePostProcessor(collector);
    if (top)
        top->AddEventHandler(OutputEvent::Added, MakeDelegate<&Loader::OnTreeAttached>(this));
    // Runs even when top is null, so the null-key queue is always emptied; without a top its
    // entries are dropped.
    AdoptPending(top);
    return top;
}

Component* Loader::CreateComponent(const std::string& name)
{
    const XMLElement* found = nullptr;
    // With a GUIDocument element, templates are its Component children matched by Caption;
    // otherwise any top-level element matched by Name. The first match wins, and no match gives
    // null through Build.
    if (XMLElement* document = m_document.FindElement("GUIDocument"))
    {
        for (XMLElementIterator it(document->FirstChild()); !found && it != XMLElementIterator::End(); it = it.Next())
            if (it->Type() == "Component" && it->Attribute("Caption") == name)
                found = it.Element();
    }
    else
    {
        for (XMLElementIterator it = m_document.FirstElementIterator(); !found && it != XMLElementIterator::End();
             it = it.Next())
            if (it->Attribute("Name") == name)
                found = it.Element();
    }
    return Build(found);
}

Component* Loader::CreateComponentById(int32_t id)
{
    const XMLElement* found = nullptr;
    // Same search as CreateComponent but by the ID attribute, read in base 10.
    if (XMLElement* document = m_document.FindElement("GUIDocument"))
    {
        for (XMLElementIterator it(document->FirstChild()); !found && it != XMLElementIterator::End(); it = it.Next())
            if (it->Type() == "Component" && StringToInt(it->Attribute("ID"), 10) == id)
                found = it.Element();
    }
    else
    {
        for (XMLElementIterator it = m_document.FirstElementIterator(); !found && it != XMLElementIterator::End();
             it = it.Next())
            if (StringToInt(it->Attribute("ID"), 10) == id)
                found = it.Element();
    }
    return Build(found);
}

void Loader::CollectBuiltComponent(const XMLElement* element, Component* component)
{
    // Called for each component the root builds during Build; the HottipID attribute is read in
    // base 10, and -1 means none.
    int32_t hottip = -1;
    if (element && element->HasAttribute("HottipID"))
        hottip = StringToInt(element->Attribute("HottipID"), 10);
    // Queued under null because the top component is not known until ComponentFromXML returns;
    // AdoptPending re-keys the list.
    m_pending[nullptr].push_back({hottip, component});
}

void Loader::AdoptPending(Component* top)
{
    auto entry = m_pending.find(nullptr);
    if (entry == m_pending.end())
        return;
    // The list is moved out before the erase destroys the map entry.
    std::vector<PendingComponent> list = std::move(entry->second);
    m_pending.erase(entry);
    if (top)
        m_pending[top] = std::move(list);
}

void Loader::OnTreeAttached(const OutputEvent& event)
{
    FinishComponents(event.component);
}

void Loader::FinishComponents(Component* top)
{
    auto entry = m_pending.find(top);
    // A top with no list, such as on a second attach, does nothing, so each built tree is finished
    // once.
    if (entry == m_pending.end())
        return;
    std::vector<PendingComponent> list = std::move(entry->second);
    m_pending.erase(entry);
    for (const PendingComponent& pending : list)
    {
        Component* component = pending.component;
        ComponentEvent built(ComponentEvent::BuiltFromDocument, component);
        // The event carries the text table pointer in param.
        built.param = reinterpret_cast<intptr_t>(m_table);
        component->ProcessEvent(built);
        if (pending.hottipId != -1 && m_root)
        {
            ICloneAble* object = m_root->Create("Hottip");
            auto* hottip = dynamic_cast<Component*>(object);
            // A created object that is not a Component is deleted rather than kept.
            if (!hottip)
                delete object;
            else
            {
                m_hottips[component] = hottip;
                component->AddListener(hottip);
                hottip->SetFont(hottip->Font());
                hottip->SetCaption(m_table ? m_table->GetText(uint32_t(pending.hottipId), 0) : Text(-1));
                m_root->Add(hottip);
                // Both the component and its hottip get the deletion handler, so deleting either
                // cleans up the pair.
                component->AddEventHandler(OutputEvent::Deleted, MakeDelegate<&Loader::OnComponentDeleted>(this));
                hottip->AddEventHandler(OutputEvent::Deleted, MakeDelegate<&Loader::OnComponentDeleted>(this));
            }
        }
        // Defaults come after the BuiltFromDocument event and the hottip.
        ApplyDefaultValues(component);
    }
}

void Loader::OnComponentDeleted(const OutputEvent& event)
{
    Component* deleted = event.component;
    // First, when a hottip was deleted, it stops listening to its component and its pair entries
    // are removed.
    for (auto it = m_hottips.begin(); it != m_hottips.end();)
    {
        if (it->second == deleted)
        {
            it->first->RemoveListener(deleted);
            it = m_hottips.erase(it);
        }
        else
            ++it;
    }
    // Then, when a component with a hottip was deleted, its hottip is deleted from its container
    // too.
    auto hottip = m_hottips.find(deleted);
    if (hottip != m_hottips.end())
    {
        Component* tip = hottip->second;
        m_hottips.erase(hottip);
        if (tip->Container())
            tip->Container()->Delete(tip);
    }
    // Finally the component leaves every caption record, so later registry changes skip it.
    for (auto& [name, list] : m_tableTexts)
        std::erase(list, deleted);
    for (auto& [name, texts] : m_ownTexts)
        texts.erase(deleted);
}

std::string Loader::Text(int32_t id) const
{
    // Without a table this returns a fixed message in place of a text.
    if (!m_table)
        return "GUILoader: No Table set";
    return m_table->GetText(uint32_t(id), 0);
}

template <typename Tracking>
void Loader::Resolve(std::string& text, Tracking track) const
{
    if (!m_registry)
        return;
    // Each pass replaces the first bracketed name with its registry string and scans again from
    // the start, so brackets inside a value are resolved too; MaxReplacements bounds this.
    // Example: "Hi [User]!" with User "Ann" becomes "Hi Ann!", and the next pass returns on
    // finding no '['. An unmatched '[' ends resolution with the text as it stands.
    for (int replaced = 0; replaced < MaxReplacements; ++replaced)
    {
        size_t open = text.find('[');
        if (open == std::string::npos)
            return;
        size_t close = text.find(']', open);
        if (close == std::string::npos)
            return;
        std::string name = text.substr(open + 1, close - open - 1);
        // track sees the text before this name is replaced.
        track(name, text);
        text = text.substr(0, open) + m_registry->GetString(name) + text.substr(close + 1);
    }
}

void Loader::Track(Component* component)
{
    auto handler = MakeDelegate<&Loader::OnComponentDeleted>(this);
    // Removing before adding keeps one deletion handler per component however often it is tracked.
    component->RemoveEventHandler(OutputEvent::Deleted, handler);
    component->AddEventHandler(OutputEvent::Deleted, handler);
}

void Loader::ApplyText(Component* component, bool track)
{
    if (!component || !m_table)
        return;
    // The component's ID is its text number in the table.
    std::string text = Text(component->ID());
    Resolve(text, [&](const std::string& name, const std::string&) {
        if (!track)
            return;
        Track(component);
        std::vector<Component*>& list = m_tableTexts[name];
        // Moved to the end of the name's list, so each component appears there once.
        std::erase(list, component);
        list.push_back(component);
    });
    component->SetCaption(text);
}

void Loader::ApplyOwnText(Component* component, const std::string& caption, bool track)
{
    if (!component)
        return;
    std::string text = caption;
    Resolve(text, [&](const std::string& name, const std::string& current) {
        if (!track)
            return;
        Track(component);
        // Stores the text as it stood before this name was replaced, with earlier placeholders
        // already resolved, so a change of this name restarts from there.
        m_ownTexts[name][component] = current;
    });
    component->SetCaption(text);
}

void Loader::ApplyTexts(Component* component)
{
    if (!component || !m_table)
        return;
    // Components flagged TextFromTable take their text by ID; the others resolve their current
    // caption.
    if (component->Flags() & Component::TextFromTable)
        ApplyText(component, true);
    else
        ApplyOwnText(component, component->Caption(), true);
    const std::vector<Component*>& children = component->Children();
    for (size_t i = 0; i < children.size(); ++i)
        ApplyTexts(children[i]);
}

void Loader::ApplyTextsToTree(GUIComponentDisplayer* root)
{
    // Deleted top-level children are skipped.
    if (!root || !m_table)
        return;
    const std::vector<Component*>& children = root->Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->IsDeleted())
            ApplyTexts(children[i]);
}

void Loader::OnRegistryChanged(int, const std::string& key)
{
    // A language change reapplies every caption in the tree, then the key's own records are still
    // handled below.
    if (key == "GUI.Language" && m_table && m_registry)
    {
        m_table->SetCurrentLanguage(m_registry->GetInt("GUI.Language"));
        ApplyTextsToTree(m_root);
    }
    auto table = m_tableTexts.find(key);
    if (table != m_tableTexts.end())
    {
        // A copy is iterated because records may change while captions are set; each component is
        // re-checked against the live record, so one removed meanwhile is skipped.
        std::vector<Component*> components = table->second;
        for (Component* component : components)
        {
            auto current = m_tableTexts.find(key);
            if (current != m_tableTexts.end() &&
                std::find(current->second.begin(), current->second.end(), component) != current->second.end())
                ApplyText(component, false);
        }
    }
    auto own = m_ownTexts.find(key);
    if (own != m_ownTexts.end())
    {
        // Same copy and re-check as for table texts, with each component's stored text as the
        // starting point.
        std::map<Component*, std::string> texts = own->second;
        for (const auto& [component, text] : texts)
        {
            auto current = m_ownTexts.find(key);
            if (current != m_ownTexts.end() && current->second.count(component))
                ApplyOwnText(component, text, false);
        }
    }
}
}
