# A three-folder ocilite for the check's own test: values below plsql below session.
set(OCILITE_LAYERS values plsql session)
