"""axe-core's findings on the page in a driver, for the browser tests of both pages.

TALE_AXE names axe-core's axe.min.js (scripts/test.sh installs it).
"""

import os

RULES = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]


def axe_findings(driver):
    """Each rule that the page breaks, with the elements that break it; None without axe."""
    path = os.environ.get("TALE_AXE", "")
    if not os.path.isfile(path):
        return None
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        with open(path, encoding="utf-8") as f:
            driver.execute_script(f.read())
    return driver.execute_async_script("""
      const done = arguments[arguments.length - 1];
      axe.run(document, {runOnly: {type: "tag", values: arguments[0]}})
        .then((r) => done(r.violations.map((v) => v.id + ": " +
            v.nodes.map((n) => n.target.join(" ")).join(", "))));
    """, RULES)
