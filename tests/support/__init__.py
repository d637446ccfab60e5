"""What Ledovar's end-to-end tests share: the private sessions they run the
program in (xsession), reading and driving it through the accessibility bus
(atspi), the private print server (cups_server, printing) and the steps and
settings every scenario uses (scenario).  Imported as `support`, with the
tests folder on PYTHONPATH (CTest sets it)."""
