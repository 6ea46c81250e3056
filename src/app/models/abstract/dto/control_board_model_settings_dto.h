#pragma once

#include "core/enums/enums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Read interfaces of a board model's settings tree. The REST record of the
// settings implements them; the database form of a model reuses that record
// (its stored settings text is the record's JSON form). Lists hand out
// pointers into the implementing record, valid while the record lives.

class ParamsTextDTO {
public:
    virtual ~ParamsTextDTO() = default;
    /// The "long" label (description line); "long" is a C++ keyword.
    [[nodiscard]] virtual QString longText() const = 0;
    /// The "short" label (title).
    [[nodiscard]] virtual QString shortText() const = 0;
};

class ControlBoardParameterDataDTO {
public:
    virtual ~ControlBoardParameterDataDTO() = default;
    [[nodiscard]] virtual DataType type() const = 0;
    [[nodiscard]] virtual QString unit() const = 0;
    [[nodiscard]] virtual int min() const = 0;
    [[nodiscard]] virtual int max() const = 0;
};

class ControlBoardParameterDTO {
public:
    virtual ~ControlBoardParameterDTO() = default;
    [[nodiscard]] virtual const ParamsTextDTO &text() const = 0;
    [[nodiscard]] virtual const ControlBoardParameterDataDTO &dataType() const = 0;
    [[nodiscard]] virtual int accessIndex() const = 0;
};

class ControlBoardDipSwitchBitDTO {
public:
    virtual ~ControlBoardDipSwitchBitDTO() = default;
    [[nodiscard]] virtual const ParamsTextDTO &text() const = 0;
    [[nodiscard]] virtual bool visible() const = 0;
};

class ControlBoardDipSwitchDTO {
public:
    virtual ~ControlBoardDipSwitchDTO() = default;
    [[nodiscard]] virtual int accessIndex() const = 0;
    [[nodiscard]] virtual int mainDipSwitchNumber() const = 0;
    [[nodiscard]] virtual std::vector<const ControlBoardDipSwitchBitDTO *> bits() const = 0;
};

class ControlBoardOutputFunctionValueDTO {
public:
    virtual ~ControlBoardOutputFunctionValueDTO() = default;
    [[nodiscard]] virtual const ParamsTextDTO &text() const = 0;
    [[nodiscard]] virtual int value() const = 0;
};

class ControlBoardOutputFunctionDTO {
public:
    virtual ~ControlBoardOutputFunctionDTO() = default;
    [[nodiscard]] virtual const ParamsTextDTO &text() const = 0;
    [[nodiscard]] virtual std::vector<const ControlBoardOutputFunctionValueDTO *> values() const = 0;
};

class ControlBoardOutputDTO {
public:
    virtual ~ControlBoardOutputDTO() = default;
    [[nodiscard]] virtual int accessIndex() const = 0;
    [[nodiscard]] virtual std::vector<const ControlBoardOutputFunctionDTO *> functions() const = 0;
};

class ControlBoardInputDTO {
public:
    virtual ~ControlBoardInputDTO() = default;
    [[nodiscard]] virtual int accessIndex() const = 0;
    [[nodiscard]] virtual std::vector<const ParamsTextDTO *> translations() const = 0;
    [[nodiscard]] virtual QList<int> types() const = 0;
};

class ControlBoardPhysicalDipSwitchDTO {
public:
    virtual ~ControlBoardPhysicalDipSwitchDTO() = default;
    [[nodiscard]] virtual int accessIndex() const = 0;
    [[nodiscard]] virtual int dipSwitchesNumber() const = 0;
};

class ControlBoardModelTrimmerDTO {
public:
    virtual ~ControlBoardModelTrimmerDTO() = default;
    [[nodiscard]] virtual int accessIndex() const = 0;
    [[nodiscard]] virtual int trimmersNumber() const = 0;
    [[nodiscard]] virtual std::vector<const ParamsTextDTO *> translations() const = 0;
};

class ControlBoardDiagnosticsDTO {
public:
    virtual ~ControlBoardDiagnosticsDTO() = default;
    [[nodiscard]] virtual const ControlBoardInputDTO &inputs() const = 0;
    [[nodiscard]] virtual const ControlBoardPhysicalDipSwitchDTO &dipSwitches() const = 0;
    [[nodiscard]] virtual const ControlBoardModelTrimmerDTO &trimmers() const = 0;
};

class ControlBoardModelSettingsDTO {
public:
    virtual ~ControlBoardModelSettingsDTO() = default;
    [[nodiscard]] virtual int enginesNumber() const = 0;
    [[nodiscard]] virtual std::vector<std::vector<const ControlBoardParameterDTO *>> parameters() const = 0;
    [[nodiscard]] virtual std::vector<const ControlBoardDipSwitchDTO *> dipSwitches() const = 0;
    [[nodiscard]] virtual std::vector<const ControlBoardOutputDTO *> outputs() const = 0;
    [[nodiscard]] virtual QStringList models() const = 0;
    /// None when the model has no diagnostics layout.
    [[nodiscard]] virtual const ControlBoardDiagnosticsDTO *diagnostics() const = 0;
};
