#pragma once
#include "Data/Service.h"
#include "Data/XML.h"
#include "Data/XMLElement.h"
#include "GUI/Component.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class GUIComponentDisplayer;
class IIOStream;
class LocalRegistry;
namespace QZ::Database
{
class Table;
}

namespace GUI
{
// Keeps the GUI document of the asset project: the default colours and
// custom sections of the components built from it, their texts from a text
// table, the registry values their captions name in square brackets, and
// the building of component trees from its templates by name or ID. It
// follows the registry: a change of "GUI.Language" takes every caption
// again, a change of a named value rebuilds the captions that use it.
class Loader : public QZ::Service::Service
{
public:
    // The most placeholders resolved in one text.
    static constexpr int MaxReplacements = 32;

    explicit Loader(GUIComponentDisplayer* root);
    ~Loader() override;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Copies the group element and its children; false without a registry
    // or a group.
    bool SetDocument(const QZ::Strings::XMLElement* group, QZ::Database::Table* table, LocalRegistry* registry);
    bool LoadDocument(IIOStream& stream, QZ::Database::Table* table, LocalRegistry* registry);
    bool LoadDocument(IIOStream& stream);

    // The template of that name, built; null when there is none.
    Component* CreateComponent(const std::string& name);
    Component* CreateComponentById(int32_t id);
    void ApplyDefaultValues(Component* component);

    std::string Text(int32_t id) const;
    void ApplyText(Component* component, bool track);
    void ApplyOwnText(Component* component, const std::string& text, bool track);
    void ApplyTexts(Component* component);
    void ApplyTextsToTree(GUIComponentDisplayer* root);

    void OnRegistryChanged(int kind, const std::string& key);
    void CollectBuiltComponent(const QZ::Strings::XMLElement* element, Component* component);
    void OnTreeAttached(const OutputEvent& event);
    void OnComponentDeleted(const OutputEvent& event);

    uint32_t Color(int index) const;
    const std::map<int32_t, std::string>& DefaultCustomSectionNames() const { return m_customSectionNames; }
    const XML& Document() const { return m_document; }

private:
    // A built component waiting for its tree's first attachment, with the
    // hottip its element asked for (-1 for none).
    struct PendingComponent
    {
        int32_t hottipId;
        Component* component;
    };

    void BuildColorTable();
    void AdoptPending(Component* top);
    void FinishComponents(Component* top);
    Component* Build(const QZ::Strings::XMLElement* element);
    void Track(Component* component);
    // Replaces the placeholders in text; calls track(name, text so far) first.
    template <typename Tracking>
    void Resolve(std::string& text, Tracking track) const;

    std::map<std::string, std::map<Component*, std::string>> m_ownTexts;
    std::map<std::string, std::vector<Component*>> m_tableTexts;
    std::map<int32_t, std::string> m_customSectionNames;
    std::map<Component*, std::vector<PendingComponent>> m_pending;
    std::map<Component*, Component*> m_hottips;
    XML m_document;
    QZ::Strings::XMLElement m_documentElement;
    QZ::Database::Table* m_table = nullptr;
    LocalRegistry* m_registry = nullptr;
    std::array<uint32_t, Component::ColorCount> m_colors{};
    GUIComponentDisplayer* m_root;
};
}
