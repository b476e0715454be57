/*
 * Turns placed artwork settings into a job's artwork and takes finished jobs through to the user's
 * file. Refusals come before the conversion, so a refused export leaves local.gcode untouched.
 * Each later step returns early with its own stop.
 */
#include "app/jobscript.h"

#include "app/layeredconversion.h"
#include "workspace/placement.h"

#include <algorithm>

#include <QFile>

namespace JobScript {

// Passes stays 1, and drawing and picture stay null, so the conversion reads the working files
// unless the caller fills them in.
JobExport::Artwork PlacedArtwork(const ArtworkChoice &choice)
{
    JobExport::Artwork art;
    art.kind = choice.kind;
    art.origin = Placement::ExportOrigin(choice.position, choice.size);
    art.widthMm = choice.size.width();
    art.heightMm = choice.size.height();
    art.sourcePixelWidth = choice.sourcePixelWidth;
    art.params = choice.params;
    art.cncFeedZ = choice.cncFeedZ;
    art.cncTravelZ = choice.cncTravelZ;
    art.cutting = choice.cutting;
    art.raster = choice.raster;
    return art;
}

Outcome Export(const JobExport::Job &job, const QString &target, const Seams &seams)
{
    return Export(std::vector<JobExport::Job>{job}, target, seams);
}

Outcome Export(const std::vector<JobExport::Job> &layers, const QString &target, const Seams &seams)
{
    Outcome outcome;
    // An empty list would pass all three checks below, as none finds a layer to refuse.
    if (layers.empty()) {
        outcome.stop = Stop::NothingToExport;
        return outcome;
    }
    // The first match names the stop: a grbl CNC job with both heights 0 and feed 0 ends as
    // HeightsRefused, not FeedRefused.
    if (std::any_of(layers.cbegin(), layers.cend(), &JobExport::CncHeightsRefused)) {
        outcome.stop = Stop::HeightsRefused;
        return outcome;
    }
    if (JobExport::MixesTools(layers)) {
        outcome.stop = Stop::MixedTools;
        return outcome;
    }
    if (std::any_of(layers.cbegin(), layers.cend(), &JobExport::FeedRefused)) {
        outcome.stop = Stop::FeedRefused;
        return outcome;
    }
    JobExport::ConversionRun run(layers, seams.diagnostics);
    const JobExport::ConversionResult result = seams.convert ? seams.convert(run) : run.Run();
    // Copied before any stop below, so a failed export still carries them.
    outcome.drawingMessages = result.drawingMessages;
    if (seams.afterConversion) {
        // Asked even when nothing was written, so its text wins over the conversion's own failure.
        outcome.detail = seams.afterConversion();
        if (!outcome.detail.isEmpty()) {
            QFile::remove(JobExport::kWorkingGcode);
            outcome.stop = Stop::Interrupted;
            return outcome;
        }
    }
    if (!result.written) {
        outcome.stop = Stop::NotConverted;
        outcome.detail = result.failure;
        return outcome;
    }
    // Set before the copy, so NotHandedOver still reports the time.
    outcome.seconds = result.seconds;
    outcome.timeText = JobExport::FormatEstimatedTime(result.seconds);
    if (!JobExport::CopyLocalGcodeTo(target, &outcome.detail))
        outcome.stop = Stop::NotHandedOver;
    return outcome;
}

}  // namespace JobScript
