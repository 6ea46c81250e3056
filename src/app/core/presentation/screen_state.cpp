/*
 * Gives screens the translated text of a failure, empty when there is none.
 */
#include "core/presentation/screen_state.h"

#include "core/presentation/text_translator.h"
#include "core/presentation/error_message.h"

QString screenErrorText(const CustomException *failure)
{
    // Null must stop here: getErrorMessage() would turn it into an unknown failure's text.
    if (!failure)
        return {};
    return TextTranslator::current().tr(ErrorUtils::getErrorMessage(failure));
}

QString ScreenState::errorText() const
{
    return screenErrorText(exception.get());
}
