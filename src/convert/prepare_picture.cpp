#include "prepare_picture.h"

#include <utility>

namespace tessaroll {

PreparedPicture preparePicture(LoadedPicture picture, SourceFormat format, const IntakeOptions &options)
{
    const bool reduce = formatInfo(format).reducedToTwoThirds
                        && acceptedSetCount(format, picture.width(), picture.height()) > 0;
    if (!reduce) {
        FlattenedPicture flat = flattenWithOptions(std::move(picture), options.transparency);
        return {std::move(flat.flattened), flat.outcome};
    }
    // The reduction works on the colours and opacities after the keys, before the alpha rule, so that
    // the blank colour is never blended into art.
    PreparedPicture prepared;
    prepared.outcome = prepareTransparency(picture, options.transparency);
    if (prepared.outcome.refused)
        return prepared;
    picture = reduceMvPicture(picture, options.scale);
    prepared.flattened = flattenOntoBlank(std::move(picture), options.transparency.alpha);
    return prepared;
}

} // namespace tessaroll
