#include "app/headlesstestgrid.h"

#include "app/headlessexport.h"
#include "app/jobscript.h"
#include "app/testgrid.h"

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
    return HeadlessExport::Report(JobScript::Export(jobs, o.output, seams), jobs.front(), o);
}

}  // namespace HeadlessTestGrid
