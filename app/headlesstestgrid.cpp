#include "app/headlesstestgrid.h"

#include "app/headlessexport.h"
#include "app/jobscript.h"
#include "app/testgrid.h"
#include "common/userprompts.h"

namespace HeadlessTestGrid {

using HeadlessExport::Failure;

std::variant<QString, Failure> Export(const HeadlessExport::Options &o)
{
    const QString problem = TestGrid::Problem(o.grid);
    if (!problem.isEmpty())
        return Failure{HeadlessExport::kFailed, problem};
    if (std::optional<Failure> f = HeadlessExport::CheckTarget(o.output))
        return *f;
    if (std::optional<Failure> f = HeadlessExport::CheckTargetIsFree(o.output, {}))
        return *f;
    if (std::optional<Failure> f = HeadlessExport::CheckWorkingFolder(o))
        return *f;
    const std::vector<JobExport::Job> jobs = TestGrid::Jobs(o.grid, HeadlessExport::JobOfOptions(o));
    JobScript::Seams seams;
    seams.diagnostics = nullptr;  // standard output carries the time text alone
    // A converter's notice of a file it could not write comes back in the
    // outcome, which the command line words itself.
    const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler([](const UserPrompts::Notice &, QWidget *) {});
    const JobScript::Outcome outcome = JobScript::Export(jobs, o.output, seams);
    UserPrompts::SetNoticeHandler(before);
    return HeadlessExport::Report(outcome, jobs.front(), o);
}

}  // namespace HeadlessTestGrid
