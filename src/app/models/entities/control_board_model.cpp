/*
 * Turns board-model DTOs into the immutable entities the rest of the program reads. Control runs
 * from the top down: the model converts its settings, the settings convert their parameter pages,
 * DIP switches, outputs and optional diagnostics, and those convert their own labels and nested
 * lists. The results hold their own lists and strings, with no pointer back into a DTO. The
 * conversions share no state, so they can be called in any order.
 */
#include "models/entities/control_board_model.h"

namespace {

// Converts a vector of DTO pointers one for one and in order. Order matters because some lists are
// read by position, such as the bits of a DIP switch. The pointers must not be null, as each is
// dereferenced; an empty vector gives an empty list.
template <typename Entity, typename Dto>
QList<Entity> mapAll(const std::vector<const Dto *> &items)
{
    QList<Entity> out;
    // The final size is known, so one allocation is enough. The cast is needed because QList
    // counts in signed qsizetype and std::vector in unsigned size_t.
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const Dto *item : items)
        out.append(Entity::fromDTO(*item));
    return out;
}

} // namespace

ParamsText ParamsText::fromDTO(const ParamsTextDTO &dto)
{
    // Both values are strings, so swapping them would still compile; the long text comes first.
    return {dto.longText(), dto.shortText()};
}

ControlBoardParameterData ControlBoardParameterData::fromDTO(const ControlBoardParameterDataDTO &dto)
{
    return {dto.type(), dto.unit(), dto.min(), dto.max()};
}

ControlBoardParameter ControlBoardParameter::fromDTO(const ControlBoardParameterDTO &dto)
{
    return {ParamsText::fromDTO(dto.text()), ControlBoardParameterData::fromDTO(dto.dataType()), dto.accessIndex()};
}

ControlBoardDipSwitchBit ControlBoardDipSwitchBit::fromDTO(const ControlBoardDipSwitchBitDTO &dto)
{
    return {ParamsText::fromDTO(dto.text()), dto.visible()};
}

ControlBoardDipSwitch ControlBoardDipSwitch::fromDTO(const ControlBoardDipSwitchDTO &dto)
{
    return {dto.accessIndex(), dto.mainDipSwitchNumber(), mapAll<ControlBoardDipSwitchBit>(dto.bits())};
}

ControlBoardOutputFunctionValue ControlBoardOutputFunctionValue::fromDTO(const ControlBoardOutputFunctionValueDTO &dto)
{
    return {ParamsText::fromDTO(dto.text()), dto.value()};
}

ControlBoardOutputFunction ControlBoardOutputFunction::fromDTO(const ControlBoardOutputFunctionDTO &dto)
{
    return {ParamsText::fromDTO(dto.text()), mapAll<ControlBoardOutputFunctionValue>(dto.values())};
}

ControlBoardOutput ControlBoardOutput::fromDTO(const ControlBoardOutputDTO &dto)
{
    return {dto.accessIndex(), mapAll<ControlBoardOutputFunction>(dto.functions())};
}

ControlBoardInput ControlBoardInput::fromDTO(const ControlBoardInputDTO &dto)
{
    // The labels need converting, while the types are plain integers and pass through as they are.
    return {dto.accessIndex(), mapAll<ParamsText>(dto.translations()), dto.types()};
}

ControlBoardPhysicalDipSwitch ControlBoardPhysicalDipSwitch::fromDTO(const ControlBoardPhysicalDipSwitchDTO &dto)
{
    return {dto.accessIndex(), dto.dipSwitchesNumber()};
}

ControlBoardTrimmer ControlBoardTrimmer::fromDTO(const ControlBoardModelTrimmerDTO &dto)
{
    return {dto.accessIndex(), dto.trimmersNumber(), mapAll<ParamsText>(dto.translations())};
}

ControlBoardDiagnostics ControlBoardDiagnostics::fromDTO(const ControlBoardDiagnosticsDTO &dto)
{
    return {ControlBoardInput::fromDTO(dto.inputs()), ControlBoardPhysicalDipSwitch::fromDTO(dto.dipSwitches()),
            ControlBoardTrimmer::fromDTO(dto.trimmers())};
}

ControlBoardModelSettings ControlBoardModelSettings::fromDTO(const ControlBoardModelSettingsDTO &dto)
{
    QList<QList<ControlBoardParameter>> parameters;
    // An empty page still adds an empty list, so page positions stay the same as in the DTO.
    for (const auto &page : dto.parameters())
        parameters.append(mapAll<ControlBoardParameter>(page));
    std::optional<ControlBoardDiagnostics> diagnostics;
    // A null pointer means the board has no diagnostics, and the optional then stays empty.
    if (const ControlBoardDiagnosticsDTO *d = dto.diagnostics())
        diagnostics = ControlBoardDiagnostics::fromDTO(*d);
    return {dto.enginesNumber(),
            std::move(parameters),
            mapAll<ControlBoardDipSwitch>(dto.dipSwitches()),
            mapAll<ControlBoardOutput>(dto.outputs()),
            dto.models(),
            std::move(diagnostics)};
}

ControlBoardModelRelation ControlBoardModelRelation::fromDTO(const ControlBoardModelRelationDTO &dto)
{
    return {dto.externalCode(), dto.name()};
}

ControlBoardModel ControlBoardModel::fromDTO(const ControlBoardModelDTO &dto)
{
    return {dto.id(), dto.externalCode(), dto.name(), ControlBoardModelSettings::fromDTO(dto.settings())};
}
