#!/usr/bin/python3
"""The manual page's list of choices against the calculator's form: every
group and option the window offers is named there, in bold, and nothing
else is.

    manual_choices_test.py FORM MANUAL_PAGE"""
import shlex
import sys
import unittest
import xml.etree.ElementTree as ElementTree

FORM, PAGE = sys.argv[1:3]


def form_choices():
    """The group titles and the option captions of the calculator's form."""
    form = ElementTree.parse(FORM)
    texts = set()
    for widget in form.iter("widget"):
        name = {"QGroupBox": "title", "OptionButton": "text"}.get(widget.get("class"))
        if name:
            texts.add(widget.find(f"property[@name='{name}']/string").text)
    return texts


def page_choices():
    """The bold words of the page's list of choices, escapes undone."""
    with open(PAGE, encoding="utf-8") as page:
        lines = page.read().splitlines()
    start = lines.index("The choices, with their meaning:")
    end = lines.index(".PP", start)
    bold = set()
    for line in lines[start:end]:
        macro, _, rest = line.partition(" ")
        if macro in (".B", ".BR"):
            words = shlex.split(rest.replace("\\-", "-"))
            bold.add(" ".join(words) if macro == ".B" else words[0])
    return bold


class ManualChoices(unittest.TestCase):
    def test_names_every_choice_of_the_form_and_no_other(self):
        self.assertEqual(page_choices(), form_choices())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
