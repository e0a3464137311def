# A two-folder ocilite for the link check's own test: core below session.
set(OCILITE_LAYERS core session)
